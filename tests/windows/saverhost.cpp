// Plays the part of the Windows Screen Saver Settings for Sealume.scr under
// test: it owns the small preview pane and starts the saver in it, starts
// the saver with handles that name no usable window, and reads the version
// record the way Windows' file properties do.
//
//   sealume-host preview SCR              pane of 200x150, then destroyed
//   sealume-host badhandle SCR ARG...     ARG "destroyed" names a dead window
//   sealume-host owned SCR HOW [second]   /c:HWND of its own window (on a
//                                         second monitor with "second"): the
//                                         settings dialog is that window's;
//                                         HOW it closes: "close" (this host
//                                         closes it) or "input" (whoever runs
//                                         the host sends a key or a click
//                                         once it prints "open")
//   sealume-host unowned SCR ARG          ARG is /c or /c: with a handle that
//                                         names no window: a free-standing
//                                         dialog, the host's window untouched
//   sealume-host version SCR              prints the version record
//   sealume-host glprobe SECONDS          a green top-level and a red child
//                                         OpenGL window, for a screen grab
//   sealume-host displaymode SCR          /s while this host changes the
//                                         display mode: the saver's windows
//                                         follow the monitors; a click ends it
//
// Exit code 0 when every check holds; each failure is printed as "FAIL: ".
// SEALUME_TEST_TIME_FACTOR stretches the time limits, as in the other tests.

#include <windows.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const int paneWidth = 200;
const int paneHeight = 150;

int failures = 0;

void fail(const char *what)
{
    std::printf("FAIL: %s\n", what);
    std::fflush(stdout);
    ++failures;
}

DWORD scaled(DWORD milliseconds)
{
    const char *factor = std::getenv("SEALUME_TEST_TIME_FACTOR");
    const int value = factor ? std::atoi(factor) : 1;
    return milliseconds * DWORD(value > 0 ? value : 1);
}

// Handles the window messages of this thread for a while, as a host's
// message loop would.
void pumpFor(DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    do {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    } while (GetTickCount() - start < milliseconds);
}

struct Saver
{
    PROCESS_INFORMATION process = {};
    bool started = false;

    bool start(const std::wstring &scr, const std::wstring &arguments)
    {
        std::wstring commandLine = L"\"" + scr + L"\" " + arguments;
        std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
        buffer.push_back(0);
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        started = CreateProcessW(scr.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 nullptr, &startup, &process)
            != FALSE;
        return started;
    }

    bool running() const { return WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT; }

    // Waits up to `milliseconds` for the saver to end, handling messages
    // meanwhile; says whether it ended and stores its exit code.
    bool waitForExit(DWORD milliseconds, DWORD *exitCode, DWORD *took)
    {
        const DWORD start = GetTickCount();
        while (running()) {
            if (GetTickCount() - start >= milliseconds)
                return false;
            pumpFor(20);
        }
        *took = GetTickCount() - start;
        GetExitCodeProcess(process.hProcess, exitCode);
        return true;
    }

    ~Saver()
    {
        if (!started)
            return;
        if (running()) {
            TerminateProcess(process.hProcess, 99);
            WaitForSingleObject(process.hProcess, 5000);
        }
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
};

std::wstring widen(const char *text)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring result(length > 0 ? length - 1 : 0, L'\0');
    if (length > 1)
        MultiByteToWideChar(CP_UTF8, 0, text, -1, &result[0], length);
    return result;
}

LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// The Screen Saver Settings' dialog and the monitor picture's pane in it.
struct HostWindows
{
    HWND dialog = nullptr;
    HWND pane = nullptr;

    HostWindows()
    {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = hostProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hbrBackground = HBRUSH(GetStockObject(BLACK_BRUSH));
        windowClass.lpszClassName = L"SealumeTestHost";
        RegisterClassW(&windowClass);
        dialog = CreateWindowExW(0, L"SealumeTestHost", L"Sealume test host",
                                 WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 400, 300, nullptr,
                                 nullptr, windowClass.hInstance, nullptr);
        pane = CreateWindowExW(0, L"SealumeTestHost", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                               50, 40, paneWidth, paneHeight, dialog, nullptr,
                               windowClass.hInstance, nullptr);
        pumpFor(100);
    }
};

std::vector<HWND> childrenOf(HWND parent)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

struct VisibleWindows
{
    DWORD processId;
    std::vector<RECT> rects;
};

BOOL CALLBACK collectVisible(HWND window, LPARAM data)
{
    VisibleWindows *windows = reinterpret_cast<VisibleWindows *>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    RECT rect;
    if (owner == windows->processId && IsWindowVisible(window) && GetWindowRect(window, &rect))
        windows->rects.push_back(rect);
    return TRUE;
}

// The rectangles of the visible top-level windows that belong to a process.
std::vector<RECT> visibleTopLevelWindows(DWORD processId)
{
    VisibleWindows windows{processId, {}};
    EnumWindows(collectVisible, reinterpret_cast<LPARAM>(&windows));
    return windows.rects;
}

int preview(const std::wstring &scr)
{
    HostWindows host;
    RECT client;
    GetClientRect(host.pane, &client);
    std::printf("pane %lu, client %ldx%ld\n", (unsigned long)(ULONG_PTR)host.pane, client.right,
                client.bottom);
    Saver saver;
    if (!saver.start(scr, L"/p " + std::to_wstring((unsigned long long)(ULONG_PTR)host.pane))) {
        fail("the saver did not start");
        return 1;
    }

    // The saver's view becomes the pane's one child, covering it.
    HWND view = nullptr;
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < scaled(20000) && saver.running()) {
        pumpFor(50);
        const std::vector<HWND> children = childrenOf(host.pane);
        if (children.size() == 1 && IsWindowVisible(children[0])) {
            RECT rect;
            GetClientRect(children[0], &rect);
            if (rect.right == client.right && rect.bottom == client.bottom) {
                view = children[0];
                break;
            }
        }
    }
    if (!view) {
        const std::vector<HWND> children = childrenOf(host.pane);
        std::printf("pane has %u children\n", unsigned(children.size()));
        fail("the pane got no visible child window of its client size");
        return 1;
    }
    DWORD owner = 0;
    GetWindowThreadProcessId(view, &owner);
    if (owner != saver.process.dwProcessId)
        fail("the pane's child belongs to another process");
    std::printf("ok: the pane's child %lu is visible and %ldx%ld after %lu ms\n",
                (unsigned long)(ULONG_PTR)view, client.right, client.bottom,
                (unsigned long)(GetTickCount() - start));

    // It stays so while the saver runs, and the saver shows nothing else.
    pumpFor(scaled(1500));
    const std::vector<HWND> children = childrenOf(host.pane);
    if (!saver.running())
        fail("the saver ended while its pane was there");
    else if (children.size() != 1 || children[0] != view || !IsWindowVisible(view))
        fail("the pane no longer holds exactly the saver's one visible view");
    else if (!visibleTopLevelWindows(saver.process.dwProcessId).empty())
        fail("the saver shows a top-level window besides its view in the pane");
    else
        std::printf("ok: still the one child after 1.5 s, and no other window\n");

    // Closing the settings takes the pane away; the saver follows.
    DestroyWindow(host.dialog);
    DWORD exitCode = 0;
    DWORD took = 0;
    if (!saver.waitForExit(scaled(4000), &exitCode, &took))
        fail("the saver still runs 4 s after its pane went away");
    else if (exitCode != 0)
        fail(("the saver ended with exit code " + std::to_string(exitCode)).c_str());
    else
        std::printf("ok: the saver ended with 0, %lu ms after its pane went away\n",
                    (unsigned long)took);
    return failures ? 1 : 0;
}

int badHandle(const std::wstring &scr, int argc, char **argv)
{
    std::wstring arguments;
    std::string shown;
    for (int i = 0; i < argc; ++i) {
        std::wstring argument = widen(argv[i]);
        if (argument == L"destroyed") {
            HostWindows host;
            argument = std::to_wstring((unsigned long long)(ULONG_PTR)host.pane);
            DestroyWindow(host.dialog);
            pumpFor(50);
            if (IsWindow(host.pane))
                fail("the destroyed pane still exists");
        }
        arguments += (i ? L" " : L"") + argument;
        shown += std::string(i ? " " : "") + argv[i];
    }
    Saver saver;
    if (!saver.start(scr, arguments)) {
        fail("the saver did not start");
        return 1;
    }
    // Watch for a window until the saver has ended by itself.
    const DWORD limit = scaled(15000);
    const DWORD start = GetTickCount();
    int shownWindows = 0;
    while (saver.running() && GetTickCount() - start < limit) {
        const int visible = int(visibleTopLevelWindows(saver.process.dwProcessId).size());
        if (visible > shownWindows)
            shownWindows = visible;
        pumpFor(20);
    }
    DWORD exitCode = 0;
    DWORD took = 0;
    if (!saver.waitForExit(0, &exitCode, &took)) {
        fail(("'" + shown + "' still runs after 15 s").c_str());
        return 1;
    }
    if (exitCode != 0)
        fail(("'" + shown + "' ended with exit code " + std::to_string(exitCode)).c_str());
    if (shownWindows)
        fail(("'" + shown + "' showed a window").c_str());
    if (!failures)
        std::printf("ok: '%s' ended with 0 after %lu ms and showed no window\n", shown.c_str(),
                    (unsigned long)(GetTickCount() - start));
    return failures ? 1 : 0;
}

BOOL CALLBACK findSecondMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data)
{
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info) && !(info.dwFlags & MONITORINFOF_PRIMARY)) {
        *reinterpret_cast<RECT *>(data) = info.rcMonitor;
        return FALSE;
    }
    return TRUE;
}

// The Screen Saver Settings' own window, whose Settings... button starts
// the saver with /c:HWND: larger than the settings dialog, in the middle of
// the primary monitor, or of another one when onSecond is set and there is
// one.
HWND settingsHostWindow(bool onSecond = false)
{
    RECT monitor = { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
    if (onSecond)
        EnumDisplayMonitors(nullptr, nullptr, findSecondMonitor, reinterpret_cast<LPARAM>(&monitor));
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = hostProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = HBRUSH(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = L"SealumeTestSettingsHost";
    RegisterClassW(&windowClass);
    const int width = 640;
    const int height = 560;
    HWND window = CreateWindowExW(0, L"SealumeTestSettingsHost", L"Sealume test settings host",
                                  WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  (monitor.left + monitor.right - width) / 2,
                                  (monitor.top + monitor.bottom - height) / 2, width, height,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
    pumpFor(100);
    return window;
}

struct TitledWindow
{
    DWORD processId;
    const wchar_t *title;
    HWND found = nullptr;
};

BOOL CALLBACK findTitled(HWND window, LPARAM data)
{
    TitledWindow *wanted = reinterpret_cast<TitledWindow *>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    if (owner == wanted->processId && IsWindowVisible(window) && std::wstring(title) == wanted->title) {
        wanted->found = window;
        return FALSE;
    }
    return TRUE;
}

// The saver's visible settings dialog, waiting for it up to `milliseconds`.
HWND waitForSettings(Saver &saver, DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds && saver.running()) {
        TitledWindow wanted{saver.process.dwProcessId, L"Settings"};
        EnumWindows(findTitled, reinterpret_cast<LPARAM>(&wanted));
        if (wanted.found)
            return wanted.found;
        pumpFor(50);
    }
    return nullptr;
}

// Whether `upper` comes before `lower` in the order of the top-level windows,
// which is front to back.
bool isAbove(HWND upper, HWND lower)
{
    for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
        if (window == upper)
            return true;
        if (window == lower)
            return false;
    }
    return false;
}

POINT centreOf(HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Waits for the saver to end by itself, handling messages meanwhile; fails
// unless it ends with 0.
void expectExitZero(Saver &saver, DWORD milliseconds, const char *after)
{
    DWORD exitCode = 0;
    DWORD took = 0;
    if (!saver.waitForExit(milliseconds, &exitCode, &took))
        fail((std::string("the saver still runs after ") + after).c_str());
    else if (exitCode != 0)
        fail((std::string("the saver ended with exit code ") + std::to_string(exitCode) + " after " + after).c_str());
}

// The argument with which the Screen Saver Settings' Settings... button
// starts a saver over its own window.
std::wstring settingsArgument(HWND window)
{
    return L"/c:" + std::to_wstring((unsigned long long)(ULONG_PTR)window);
}

// Starts the saver with ARGUMENTS and waits for its settings dialog; null,
// after saying why, when either does not happen.
HWND openSettings(Saver &saver, const std::wstring &scr, const std::wstring &arguments)
{
    if (!saver.start(scr, arguments)) {
        fail("the saver did not start");
        return nullptr;
    }
    const HWND dialog = waitForSettings(saver, scaled(30000));
    if (!dialog)
        fail("no settings dialog appeared");
    return dialog;
}

int owned(const std::wstring &scr, const std::string &how, bool onSecond)
{
    const HWND host = settingsHostWindow(onSecond);
    RECT hostRect = {};
    GetWindowRect(host, &hostRect);
    std::printf("the host's window lies at %ld,%ld-%ld,%ld\n", hostRect.left, hostRect.top, hostRect.right, hostRect.bottom);
    if (!IsWindowEnabled(host))
        fail("the host's window is disabled before the saver starts");
    Saver saver;
    const HWND dialog = openSettings(saver, scr, settingsArgument(host));
    if (!dialog)
        return 1;
    // Open: owned by the host, above it, centred on it; the host disabled.
    // The saver sees to that just after showing the dialog.
    const auto centred = [&] {
        const POINT dialogCentre = centreOf(dialog);
        const POINT hostCentre = centreOf(host);
        return std::abs(dialogCentre.x - hostCentre.x) <= 1 && std::abs(dialogCentre.y - hostCentre.y) <= 1;
    };
    const auto open = [&] {
        return GetWindow(dialog, GW_OWNER) == host && !IsWindowEnabled(host) && isAbove(dialog, host)
            && centred();
    };
    const DWORD start = GetTickCount();
    while (!open() && GetTickCount() - start < scaled(5000))
        pumpFor(20);
    if (GetWindow(dialog, GW_OWNER) != host)
        fail("the settings dialog is not owned by the window that opened it");
    if (IsWindowEnabled(host))
        fail("the host's window takes input while the settings dialog is open");
    if (!isAbove(dialog, host))
        fail("the settings dialog is behind the host's window");
    if (!centred()) {
        const POINT dialogCentre = centreOf(dialog);
        const POINT hostCentre = centreOf(host);
        std::printf("dialog centre %ld,%ld, host centre %ld,%ld\n", dialogCentre.x, dialogCentre.y,
                    hostCentre.x, hostCentre.y);
        fail("the settings dialog is not centred on the host's window");
    }
    // Raising the host raises the dialog with it.
    SetWindowPos(host, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    pumpFor(100);
    if (!isAbove(dialog, host))
        fail("the settings dialog falls behind the host's window when that is raised");
    if (!failures)
        std::printf("ok: the dialog is the host's, above it and centred on it; the host is disabled\n");
    std::printf("open %lu\n", (unsigned long)(ULONG_PTR)dialog);
    std::fflush(stdout);

    if (how == "close")
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    // However it closes, the host has its input back once the dialog is
    // hidden, and still when the saver has ended.
    bool reenabled = true;
    const DWORD openSince = GetTickCount();
    while (saver.running() && IsWindow(dialog) && IsWindowVisible(dialog)
           && GetTickCount() - openSince < scaled(60000))
        pumpFor(10);
    if (IsWindow(dialog) && IsWindowVisible(dialog))
        fail("the settings dialog did not close");
    else
        reenabled = IsWindowEnabled(host) != FALSE;
    expectExitZero(saver, scaled(10000), "its settings dialog closed");
    if (!reenabled)
        fail("the host's window is still disabled when the settings dialog has closed");
    if (!IsWindowEnabled(host))
        fail("the host's window is disabled after the saver has ended");
    if (!failures)
        std::printf("ok: the dialog closed (%s), the host's window takes input again, and the saver ended with 0\n",
                    how.c_str());
    DestroyWindow(host);
    return failures ? 1 : 0;
}

int unowned(const std::wstring &scr, const std::string &argument)
{
    const HWND host = settingsHostWindow();
    std::wstring arguments = widen(argument.c_str());
    if (argument == "/c:destroyed") {
        const HWND gone = settingsHostWindow();
        arguments = settingsArgument(gone);
        DestroyWindow(gone);
    }
    Saver saver;
    const HWND dialog = openSettings(saver, scr, arguments);
    if (!dialog)
        return 1;
    pumpFor(scaled(500));
    if (GetWindow(dialog, GW_OWNER))
        fail(("'" + argument + "' gave the settings dialog an owner").c_str());
    if (!IsWindowEnabled(host))
        fail(("'" + argument + "' disabled a window it does not name").c_str());
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    expectExitZero(saver, scaled(10000), "its settings dialog was closed");
    if (!failures)
        std::printf("ok: '%s' opens a free-standing settings dialog\n", argument.c_str());
    DestroyWindow(host);
    return failures ? 1 : 0;
}

std::string narrow(const wchar_t *text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(length > 0 ? length - 1 : 0, '\0');
    if (length > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, &result[0], length, nullptr, nullptr);
    return result;
}

int version(const std::wstring &scr)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(scr.c_str(), &ignored);
    if (!size) {
        fail("no version record");
        return 1;
    }
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(scr.c_str(), 0, size, data.data())) {
        fail("GetFileVersionInfo failed");
        return 1;
    }
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void **>(&fixed), &length)
        || length < sizeof *fixed || fixed->dwSignature != 0xFEEF04BD) {
        fail("no fixed file information");
        return 1;
    }
    std::printf("FileVersion=%lu.%lu.%lu.%lu\n", (unsigned long)HIWORD(fixed->dwFileVersionMS),
                (unsigned long)LOWORD(fixed->dwFileVersionMS),
                (unsigned long)HIWORD(fixed->dwFileVersionLS),
                (unsigned long)LOWORD(fixed->dwFileVersionLS));
    std::printf("FileType=%lu\n", (unsigned long)fixed->dwFileType);

    struct Translation
    {
        WORD language;
        WORD codePage;
    } *translations = nullptr;
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void **>(&translations), &length)
        || length < sizeof *translations) {
        fail("no translation table");
        return 1;
    }
    wchar_t block[64];
    wsprintfW(block, L"%04x%04x", translations->language, translations->codePage);
    std::printf("Translation=%s\n", narrow(block).c_str());
    for (const wchar_t *name : {L"CompanyName", L"FileDescription", L"FileVersion",
                                L"LegalCopyright", L"OriginalFilename", L"ProductName",
                                L"ProductVersion"}) {
        const std::wstring path = std::wstring(L"\\StringFileInfo\\") + block + L"\\" + name;
        wchar_t *value = nullptr;
        if (VerQueryValueW(data.data(), path.c_str(), reinterpret_cast<void **>(&value), &length))
            std::printf("%s=%s\n", narrow(name).c_str(), length ? narrow(value).c_str() : "");
        else
            std::printf("%s is missing\n", narrow(name).c_str());
    }
    return failures ? 1 : 0;
}

// A window of its own class drawn by OpenGL in one colour.
HWND glWindow(HWND parent, int x, int y, int width, int height, float red, float green)
{
    WNDCLASSW windowClass = {};
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = hostProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"SealumeTestGL";
    RegisterClassW(&windowClass);
    const DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
    HWND window = CreateWindowExW(0, L"SealumeTestGL", L"GL probe", style, x, y, width, height,
                                  parent, nullptr, windowClass.hInstance, nullptr);
    HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR format = {};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 24;
    format.cAlphaBits = 8;
    format.cDepthBits = 24;
    if (!SetPixelFormat(dc, ChoosePixelFormat(dc, &format), &format)) {
        fail("no pixel format for an OpenGL window");
        return window;
    }
    HGLRC context = wglCreateContext(dc);
    if (!context || !wglMakeCurrent(dc, context)) {
        fail("no OpenGL context");
        return window;
    }
    glClearColor(red, green, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SwapBuffers(dc);
    glFinish();
    wglMakeCurrent(nullptr, nullptr);
    return window;
}

// Shows what Wine does with OpenGL windows: a green top-level one and a red
// one that is a child of the pane, as the saver's preview view is.
int glProbe(DWORD seconds)
{
    HostWindows host;
    glWindow(nullptr, 600, 400, 200, 150, 0.0f, 1.0f);
    glWindow(host.pane, 0, 0, paneWidth, paneHeight, 1.0f, 0.0f);
    pumpFor(500);
    std::printf("drawn\n");
    std::fflush(stdout);
    pumpFor(seconds * 1000);
    return failures ? 1 : 0;
}

BOOL CALLBACK collectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data)
{
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info))
        reinterpret_cast<std::vector<RECT> *>(data)->push_back(info.rcMonitor);
    return TRUE;
}

// Rectangles as WxH+X+Y, sorted, on one line.
std::string rectsText(const std::vector<RECT> &rects)
{
    std::vector<std::string> texts;
    for (const RECT &rect : rects)
        texts.push_back(std::to_string(rect.right - rect.left) + "x" + std::to_string(rect.bottom - rect.top) + "+"
                        + std::to_string(rect.left) + "+" + std::to_string(rect.top));
    std::sort(texts.begin(), texts.end());
    std::string line;
    for (const std::string &text : texts)
        line += (line.empty() ? "" : " ") + text;
    return line;
}

std::string monitorsText()
{
    std::vector<RECT> monitors;
    EnumDisplayMonitors(nullptr, nullptr, collectMonitor, reinterpret_cast<LPARAM>(&monitors));
    return rectsText(monitors);
}

std::string saverWindowsText(const Saver &saver)
{
    return rectsText(visibleTopLevelWindows(saver.process.dwProcessId));
}

// Waits until the saver's visible windows lie exactly on the monitors, one
// on each; says so, or fails saying where they lie.
void expectCovered(const Saver &saver, const char *when)
{
    const DWORD start = GetTickCount();
    while (saver.running() && saverWindowsText(saver) != monitorsText() && GetTickCount() - start < scaled(10000))
        pumpFor(50);
    const std::string windows = saverWindowsText(saver);
    const std::string monitors = monitorsText();
    if (!saver.running())
        fail((std::string("the saver ended by itself ") + when).c_str());
    else if (windows != monitors)
        fail((std::string(when) + ": the saver's windows lie at " + windows + ", the monitors at " + monitors).c_str());
    else
        std::printf("ok: %s: one window on each monitor: %s\n", when, monitors.c_str());
    std::fflush(stdout);
}

// Changes the display mode as a Windows program does, which makes Windows
// send every top-level window WM_DISPLAYCHANGE.
bool changeMode(DWORD width, DWORD height)
{
    DEVMODEW mode = {};
    mode.dmSize = sizeof mode;
    EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode);
    mode.dmPelsWidth = width;
    mode.dmPelsHeight = height;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    const LONG result = ChangeDisplaySettingsExW(nullptr, &mode, nullptr, CDS_FULLSCREEN, nullptr);
    if (result != DISP_CHANGE_SUCCESSFUL)
        std::printf("ChangeDisplaySettingsEx to %lux%lu: %ld\n", width, height, result);
    return result == DISP_CHANGE_SUCCESSFUL;
}

int displayMode(const std::wstring &scr)
{
    Saver saver;
    if (!saver.start(scr, L"/s")) {
        fail("the saver did not start");
        return 1;
    }
    const DWORD start = GetTickCount();
    while (saver.running() && saverWindowsText(saver).empty() && GetTickCount() - start < scaled(30000))
        pumpFor(50);
    expectCovered(saver, "at the start");
    for (const SIZE size : { SIZE{ 800, 600 }, SIZE{ 640, 480 } }) {
        const std::string name = std::to_string(size.cx) + "x" + std::to_string(size.cy);
        if (!changeMode(DWORD(size.cx), DWORD(size.cy))) {
            fail(("Windows here cannot change the display mode to " + name).c_str());
            return 1;
        }
        expectCovered(saver, ("after the mode changed to " + name).c_str());
    }
    // Back to the mode the registry holds, as when a game ends.
    ChangeDisplaySettingsExW(nullptr, nullptr, nullptr, 0, nullptr);
    expectCovered(saver, "after the mode changed back");

    // Input still reaches the window that followed.
    INPUT click[2] = {};
    click[0].type = click[1].type = INPUT_MOUSE;
    click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, click, sizeof(INPUT));
    expectExitZero(saver, scaled(10000), "a click");
    if (!failures)
        std::printf("ok: a click ended the saver with 0\n");
    return failures ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    // A host that dies still shows how far it got.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc < 3) {
        std::fprintf(stderr, "usage: sealume-host preview|badhandle|owned|unowned|version|displaymode SCR [ARG...], or glprobe SECONDS\n");
        return 2;
    }
    const std::string command = argv[1];
    if (command == "glprobe")
        return glProbe(DWORD(std::atoi(argv[2])));
    const std::wstring scr = widen(argv[2]);
    if (command == "preview")
        return preview(scr);
    if (command == "badhandle")
        return badHandle(scr, argc - 3, argv + 3);
    if (command == "version")
        return version(scr);
    if (command == "owned" && (argc == 4 || (argc == 5 && std::string(argv[4]) == "second")))
        return owned(scr, argv[3], argc == 5);
    if (command == "unowned" && argc == 4)
        return unowned(scr, argv[3]);
    if (command == "displaymode")
        return displayMode(scr);
    std::fprintf(stderr, "sealume-host: unknown command %s\n", argv[1]);
    return 2;
}
