#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "repairsheets/FolderBatch.h"
#include "repairsheets/RepairRuns.h"
#include "state/ProgramState.h"
#include "state/ReportFolder.h"
#include "tables/RecordCells.h"
#include "tables/ResultFiles.h"

#include <QDir>
#include <QFile>

#include <optional>
#include <vector>

namespace tovaq {

namespace {

// The SUF column whose values are searched for: the parameter window's sort
// and statistics box, a whole number from 0 to 180.
std::optional<int> valueColumn(ProgramState &st)
{
    const QString text = paramWindow(st).box(5).text();
    const std::optional<std::int16_t> column = toInt16(text);
    if (!column || *column < 0 || *column >= TableColumns)
        return std::nullopt;
    return *column;
}

struct FolderFile {
    QString name;
    QString lowerName;
};

// The folder's files in name order, up to the first name holding "$": the
// walk of every value ends there.
std::vector<FolderFile> folderFiles(const QDir &dir)
{
    std::vector<FolderFile> files;
    for (const QString &name : walkedFiles(dir, QDir::Name)) {
        const QString lower = lcase(name);
        if (lower.contains(u'$'))
            break;
        files.push_back({name, lower});
    }
    return files;
}

class Sorting {
public:
    Sorting(const QDir &from, const QDir &to) : m_from(from), m_to(to), m_files(folderFiles(from)) {}

    // Moves the files whose names hold the value; the value is listed when no
    // file held it, and so is every file that could not be moved.
    void value(const QString &value)
    {
        bool found = false;
        std::vector<FolderFile> left;
        for (FolderFile &file : m_files) {
            if (!file.lowerName.contains(value)) {
                left.push_back(std::move(file));
                continue;
            }
            found = true;
            if (const std::optional<QString> why = move(file.name)) {
                m_list << value + u'\t' + *why + file.name;
                left.push_back(std::move(file));
            }
        }
        m_files = std::move(left);
        if (!found)
            m_list << value;
    }

    const QStringList &list() const { return m_list; }

private:
    // Moves a file under its own name; never over a file of that name.
    std::optional<QString> move(const QString &name) const
    {
        const QString target = m_to.filePath(name);
        if (QFile::exists(target))
            return QStringLiteral("输出目录已有同名文件，未移动：");
        if (!QFile::rename(m_from.filePath(name), target))
            return QStringLiteral("移动失败，未移动：");
        return std::nullopt;
    }

    QDir m_from;
    QDir m_to;
    std::vector<FolderFile> m_files;
    QStringList m_list;
};

} // namespace

void excelbijiaop88(ProgramState &st, Dialogs &dialogs)
{
    if (reportFailure(dialogs, outputFolderRefusal(st)))
        return;
    const QString picked =
        dialogs.openFile(QStringLiteral("打开"), QStringLiteral("所有文件*.*|*.*"), QString());
    if (picked.isEmpty())
        return;
    const std::optional<int> column = valueColumn(st);
    if (!column) {
        dialogs.message(QStringLiteral("参数窗口的排序统计列“%1”不是 0 到 180 之间的整数。")
                            .arg(paramWindow(st).box(5).text()),
                        OkOnly, QStringLiteral("Tovaq"));
        return;
    }
    const QDir output(reportFolder(st));
    Sorting sorting(QDir(mapPath(pickedFolder(picked))), output);
    const RecordCells records(st);
    const qsizetype last = static_cast<qsizetype>(st.designrows) - 1;
    for (qsizetype k = 0; k <= last; ++k) {
        const QString value = records.cell(k, *column);
        if (!value.isEmpty())
            sorting.value(value);
    }
    if (reportFailure(dialogs, writeLines(output.filePath(QStringLiteral("nofile.txt")), sorting.list())))
        return;
    RunCaptions(st).sorted();
}

} // namespace tovaq
