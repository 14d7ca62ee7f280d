#pragma once

#include <QString>

#include <functional>

// What a save came upon that the user must hear of although the save itself
// went well: the old bytes of a file whose earlier save was cut short, kept
// under a name of their own. The window shows each notice in a message box;
// without a listener they go to the log.
namespace tovaq {

using WriteNoticeListener = std::function<void(const QString &text)>;

// Tells the listener, from whichever thread the save runs on.
void tellWriteNotice(const QString &text);

// Sets the listener until the guard ends, then gives the one before back.
class WriteNoticeGuard {
public:
    explicit WriteNoticeGuard(WriteNoticeListener listener);
    ~WriteNoticeGuard();
    WriteNoticeGuard(const WriteNoticeGuard &) = delete;
    WriteNoticeGuard &operator=(const WriteNoticeGuard &) = delete;

private:
    WriteNoticeListener m_before;
};

} // namespace tovaq
