#pragma once
// The wait cursor for the lifetime of the object. Nested wait cursors count: the
// arrow returns when the outermost one ends.
#include <QApplication>
#include <QCursor>

namespace tavir {

class CWaitCursor {
public:
    CWaitCursor() { BeginWaitCursor(); }
    ~CWaitCursor() { EndWaitCursor(); }
    CWaitCursor(const CWaitCursor &) = delete;
    CWaitCursor &operator=(const CWaitCursor &) = delete;

    static void BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    static void EndWaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace tavir
