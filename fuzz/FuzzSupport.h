#pragma once

#include "platform/Dialogs.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// What every fuzz target shares: its input read piece by piece, dialogs that
// answer from the input, and a program folder of its own.
namespace tovaq::fuzz {

// A failed invariant ends the run as a crash, so libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "invariant failed at %s:%d: %s\n", __FILE__, __LINE__, #condition);         \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

class Input {
public:
    Input(const std::uint8_t *data, std::size_t size)
        : m_bytes(QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)))
    {
    }
    bool empty() const { return m_at >= m_bytes.size(); }
    // The next byte, 0 when the input is used up.
    std::uint8_t byte();
    // A number from 0 to max - 1.
    int number(int max) { return max <= 0 ? 0 : byte() % max; }
    // Bytes up to the next NUL (taken off) or the end, at most maxBytes.
    QByteArray piece(qsizetype maxBytes);
    // The same in the code page.
    QString text(qsizetype maxBytes);
    QByteArray rest();

private:
    QByteArray m_bytes;
    qsizetype m_at = 0;
};

// Answers a message with a button chosen by the input (Cancel once it is
// used up, so no question loops for ever), an input box with a text from
// it, and the file dialogs with the file the target set.
class FuzzDialogs : public Dialogs {
public:
    explicit FuzzDialogs(Input &input) : m_input(input) {}
    QString openPath; // chosen in the open dialog
    QString savePath; // chosen in the save dialog

    int message(const QString &text, int style, const QString &title) override;
    QString input(const QString &prompt, const QString &title, const QString &defaultText) override;
    QString openFile(const QString &title, const QString &filter, const QString &folder) override;
    QString saveFile(const QString &title, const QString &filter, const QString &folder) override;

private:
    Input &m_input;
};

// A temporary program folder set as $TOVAQ_HOME, with the drives, print and
// cache folders beside it and an empty PATH folder, so a run neither writes
// into the user's folders nor starts LibreOffice; made once a run. A target
// calls it before the program reads any of them.
const QString &programHome();

QByteArray readAll(const QString &path);

} // namespace tovaq::fuzz
