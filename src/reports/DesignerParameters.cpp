/*
 * Saves the designer window's boxes as one line of fields joined by "*" and reads such a line back
 * into them. lineFields fixes the field order: Text3, every Text1, every Text2, then Text4.
 * designerLine, Opensesame and refuseSeparator all walk that order, so writing and reading agree
 * on positions. designerSave refuses to write while any box holds "*", then writes to the file the
 * answer chooses. designerCheck hands the chosen file's text to Opensesame.
 */
#include "reports/DesignerParameters.h"

#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/TextFiles.h"
#include "reports/DesignerBoxNames.h"
#include "state/ProgramState.h"

#include <QFileInfo>

#include <vector>

namespace tovaq {

namespace {

const QString Title = QStringLiteral("Tovaq报表自动化设计");

// Each box of the designer line in its order, with its name.
struct Field {
    TextBoxModel *box;
    QString name;
};

std::vector<Field> lineFields(DesignerModel &d)
{
    std::vector<Field> fields{{&d.text3(), text3Name()}};
    for (int k = 0; k < DesignerModel::PairCount; ++k)
        fields.push_back({&d.text1(k), text1Name(k)});
    for (int k = 0; k < DesignerModel::PairCount; ++k)
        fields.push_back({&d.text2(k), text2Name(k)});
    fields.push_back({&d.text4(), text4Name()});
    return fields;
}

// A "*" in a box would shift every later field of the line: the first such
// box is named, nothing is saved, and the box is handed to the clerk with its
// text selected.
bool refuseSeparator(DesignerModel &d, Dialogs &dialogs)
{
    for (const Field &f : lineFields(d))
        if (f.box->text().contains(u'*')) {
            dialogs.message(QStringLiteral("%1中含有“*”，“*”是参数之间的分隔符，参数没有保存。"
                                           "请删去“*”后再保存。")
                                .arg(f.name),
                            OkOnly, Title);
            d.handToClerk(*f.box);
            return true;
        }
    return false;
}

} // namespace

QString parameterFile(int answer)
{
    switch (answer) {
    case AnswerYes: return programFile(QStringLiteral("automation.bin"));
    case AnswerNo: return programFile(QStringLiteral("automation3.bin"));
    case AnswerCancel: return programFile(QStringLiteral("automation2.bin"));
    default: return QString();
    }
}

QString designerLine(DesignerModel &d)
{
    QStringList texts;
    for (const Field &f : lineFields(d))
        texts << f.box->text();
    // Fields are joined without a trailing "*", so Text4 is the only field not ended by one.
    return texts.join(u'*');
}

QString Opensesame(ProgramState &st, const QString &sesame)
{
    DesignerModel &d = designer(st);
    const qsizetype last = sesame.lastIndexOf(u'*');
    if (last < 0)
        return QStringLiteral("OK");
    // Text4 is set first from the tail after the last "*", line break included, and is then
    // dropped from the walk because no "*" ends it.
    d.text4().setText(sesame.mid(last + 1));
    // Text3, Text1(0..49), Text2(0..49): the fields each ended by a "*".
    std::vector<Field> fields = lineFields(d);
    fields.pop_back();
    qsizetype start = 0;
    for (const Field &f : fields) {
        const qsizetype end = sesame.indexOf(u'*', start);
        // A line with fewer fields stops here and the later boxes keep their text: "a*b*c" sets
        // Text4 to c, Text3 to a and Text1(0) to b.
        if (end < 0)
            break;
        f.box->setText(sesame.mid(start, end - start));
        start = end + 1;
    }
    return QStringLiteral("OK");
}

void designerSave(ProgramState &st, Dialogs &dialogs)
{
    DesignerModel &d = designer(st);
    // Any answer but OK hides the labels and saves nothing.
    if (dialogs.message(QStringLiteral("是否需要保存更改默认的设计参数?"), OkCancel, Title) != AnswerOk) {
        d.setLabelsVisible(false);
        return;
    }
    d.setLabelsVisible(true);
    if (refuseSeparator(d, dialogs))
        return;
    const QString line = designerLine(d);
    const int answer = dialogs.message(
        QStringLiteral("保存参数信息说明：选择NO按钮，代表保存到automation3.bin,适用于An tomation  "
                       "提取设计参数，选择YES按钮，代表保存到automation.bin,适用于An testsesame A  "
                       "提取设计参数，选择Cancel按钮，代表保存参数到automation2.bin 文件，适用于An "
                       "testsesame B 提取参数。"),
        YesNoCancel | CloseAnswersNothing, Title);
    const QString file = parameterFile(answer);
    // An answer that parameterFile does not map gives an empty name and saves nothing.
    if (file.isEmpty())
        return;
    // The line is written with CR LF appended; if the write fails, the failure's text is shown.
    if (const Failure f = writeTextFile(file, line + QStringLiteral("\r\n")))
        dialogs.message(*f, OkOnly, Title);
}

void designerCheck(ProgramState &st, Dialogs &dialogs)
{
    const int answer = dialogs.message(
        QStringLiteral("校验参数信息说明：选择NO按钮，代表校验文件automation3.bin,适用于An tomation  "
                       "提取设计参数，选择YES按钮，代表校验文件automation.bin,适用于An testsesame A  "
                       "提取设计参数，选择Cancel按钮，代表校验参数文件automation2.bin ，适用于An "
                       "testsesame B 提取参数。"),
        YesNoCancel, Title);
    const QString file = parameterFile(answer);
    QString sesame;
    // A missing file leaves the text empty, and Opensesame then changes no box.
    if (QFileInfo(mapPath(file)).isFile()) {
        const TextRead read = readTextFile(file);
        if (read.error)
            dialogs.message(*read.error, OkOnly, Title);
        // Whatever text the read returned still goes to Opensesame, even after an error message.
        sesame = read.text;
    }
    Opensesame(st, sesame);
}

} // namespace tovaq
