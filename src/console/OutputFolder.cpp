/*
 * Asks for the output folder of a report command, ends the answer with a backslash, refuses a path
 * without a drive or root, and makes the folder before tr is set.
 */
#include "console/OutputFolder.h"

#include "console/KeyPress.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/writer/AtomicFile.h"
#include "state/ProgramState.h"

#include <QDir>

namespace tovaq {

namespace {

const QString DefaultFolder = QStringLiteral("d:\\Atovaq output\\");

// A drive path ("d:\...") or an absolute path of this system ("/..."): never a
// path that the program folder or the current folder would decide.
bool isRootedPath(const QString &path)
{
    // Only an ASCII letter counts as a drive, so "d:\x" and "D:/x" pass but "1:\x" and "ab\c" do
    // not.
    const bool drive = path.size() >= 3 && path[0].isLetter() && path[0].unicode() < 128 && path[1] == u':' &&
                       (path[2] == u'\\' || path[2] == u'/');
    return drive || path.startsWith(u'/');
}

void refuse(KeyPress &press, const QString &text)
{
    press.st.X = press.dialogs.message(text + QStringLiteral("\r\n本次命令已停止，请重新输入路径。"), OkOnly,
                                       QStringLiteral("Query of the tovaq"));
}

} // namespace

bool outputFolderPrompt(KeyPress &press)
{
    QString folder =
        press.dialogs.input(QStringLiteral("请输入An化文件的存储 路径(默认为：d:\\Atovaq output\\)："),
                            QStringLiteral("Query of the tovaq"), DefaultFolder);
    // An empty answer falls back to the default; "d:\out" becomes "d:\out\".
    if (folder.isEmpty())
        folder = DefaultFolder;
    if (!folder.endsWith(u'\\'))
        folder += u'\\';
    if (!isRootedPath(folder)) {
        refuse(press, QStringLiteral("存储路径须带盘符（如 d:\\Atovaq output\\）或为绝对路径：") + folder);
        return false;
    }
    // makeFolder yields a reason only when the folder cannot be made, and that reason is added to
    // the message.
    if (const std::optional<QString> why = makeFolder(mapPath(folder))) {
        refuse(press, QStringLiteral("无法建立存储路径：") + folder + *why);
        return false;
    }
    press.st.tr = folder;
    return true;
}

} // namespace tovaq
