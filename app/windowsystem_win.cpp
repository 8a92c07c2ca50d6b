#include "app/windowsystem.h"
#include "saver/nativewindow_win.h"

#include <algorithm>

// The desktop is always there for a program that the Windows host starts.
bool prepareWindowSystem(int, char **)
{
    return true;
}

void deliverEveryPointerMotion()
{
    // Nothing to turn off here: the system itself keeps only the latest
    // pointer position while the program is busy, so a slow frame turns
    // several moves into one WM_MOUSEMOVE. The positions in between are in
    // its record of recent ones (GetMouseMovePointsEx) on Windows itself,
    // but not under Wine, which records only the positions it delivered.
}

namespace {

// An opened dialog keeps its owner and its own window procedure in window
// properties, for as long as it exists.
const wchar_t ownerProperty[] = L"Sealume.owner";
const wchar_t procedureProperty[] = L"Sealume.procedure";

// Only a top-level window can own one, and only its input matters: a handle
// of one of its child windows stands for it.
HWND topLevelOf(NativeWindow window)
{
    return IsWindow(toWindow(window)) ? GetAncestor(toWindow(window), GA_ROOT) : nullptr;
}

// Stands in front of the dialog's own window procedure. The owner gets its
// input back just before the dialog hides: Windows then activates the owner,
// as it does when a dialog of the owner's own closes, rather than a window of
// some other program.
LRESULT CALLBACK openedDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto procedure = reinterpret_cast<WNDPROC>(reinterpret_cast<LONG_PTR>(GetPropW(dialog, procedureProperty)));
    const auto owner = static_cast<HWND>(GetPropW(dialog, ownerProperty));
    const bool hides = message == WM_WINDOWPOSCHANGING
        && (reinterpret_cast<const WINDOWPOS *>(lParam)->flags & SWP_HIDEWINDOW);
    if (hides || message == WM_NCDESTROY)
        EnableWindow(owner, TRUE);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
        RemovePropW(dialog, procedureProperty);
        RemovePropW(dialog, ownerProperty);
    }
    return CallWindowProcW(procedure, dialog, message, wParam, lParam);
}

// Centred on the owner, but whole on the owner's monitor.
void centreOver(HWND dialog, HWND owner)
{
    RECT ownerRect;
    RECT dialogRect;
    if (!GetWindowRect(owner, &ownerRect) || !GetWindowRect(dialog, &dialogRect))
        return;
    const int width = dialogRect.right - dialogRect.left;
    const int height = dialogRect.bottom - dialogRect.top;
    int x = (ownerRect.left + ownerRect.right - width) / 2;
    int y = (ownerRect.top + ownerRect.bottom - height) / 2;
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor)) {
        x = std::max<int>(monitor.rcWork.left, std::min<int>(x, monitor.rcWork.right - width));
        y = std::max<int>(monitor.rcWork.top, std::min<int>(y, monitor.rcWork.bottom - height));
    }
    SetWindowPos(dialog, HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

} // namespace

bool openOverOwner(NativeWindow dialogHandle, NativeWindow ownerHandle)
{
    const HWND dialog = toWindow(dialogHandle);
    const HWND owner = topLevelOf(ownerHandle);
    if (!IsWindow(dialog) || !owner || owner == dialog)
        return false;

    SetWindowLongPtrW(dialog, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    if (!GetPropW(dialog, procedureProperty)) {
        SetPropW(dialog, ownerProperty, owner);
        SetPropW(dialog, procedureProperty, reinterpret_cast<HANDLE>(GetWindowLongPtrW(dialog, GWLP_WNDPROC)));
        SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(openedDialogProcedure));
    }
    EnableWindow(owner, FALSE);
    centreOver(dialog, owner);
    return true;
}

void releaseOwner(NativeWindow owner)
{
    if (const HWND window = topLevelOf(owner))
        EnableWindow(window, TRUE);
}
