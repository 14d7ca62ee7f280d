#include "state/ReportFolder.h"

#include "platform/Paths.h"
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

} // namespace tovaq
