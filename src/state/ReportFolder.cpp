/*
 * Builds paths under the output folder and checks that a run may write there. reportFolder maps tr
 * and ends it, and any sub, in "/". outputFolderRefusal turns makeFolder's reason into a message
 * naming tr as typed.
 */
#include "state/ReportFolder.h"

#include "platform/Paths.h"
#include "platform/writer/AtomicFile.h"
#include "state/ProgramState.h"

namespace tovaq {

QString reportFolder(const ProgramState &st, const QString &sub)
{
    QString folder = mapPath(st.tr);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    if (!sub.isEmpty())
        folder += sub + u'/';
    return folder;
}

std::optional<QString> outputFolderRefusal(const ProgramState &st)
{
    const std::optional<QString> why = makeFolder(reportFolder(st));
    if (!why)
        return std::nullopt;
    return QStringLiteral("无法使用输出文件夹 %1%2。").arg(st.tr, *why);
}

} // namespace tovaq
