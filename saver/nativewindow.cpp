/*
 * Turns decimal text into a window handle, with 0 for whatever names none.
 */
#include "saver/nativewindow.h"

#include <QString>

NativeWindow nativeWindowFromText(const QString &text)
{
    const qlonglong value = text.toLongLong(nullptr, 10);
    if (value < 0 || qulonglong(value) > largestNativeWindow)
        return 0;
    return NativeWindow(value);
}
