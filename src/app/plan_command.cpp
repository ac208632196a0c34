/*
 * Carries out the import-plan command. It gets a path from the context's chooser or from a file
 * dialog, reads the file up to 4 MiB and parses it. It reports all parse problems in one error
 * message, or else opens the plan window modally.
 */
#include "plan_command.h"

#include "commissioning_plan.h"
#include "message_format.h"
#include "message_service.h"
#include "plan_window.h"
#include "resource_packs.h"
#include "string_ids.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace korvane {
namespace {

// A plan names a few hundred units at most; a larger file is not one.
constexpr qint64 kPlanFileLimit = 4 * 1024 * 1024;
// The message lists this many problems and says how many more there are.
constexpr int kProblemsShown = 15;

} // namespace

void OnImportPlan(CommandContext& context, QWidget* parent)
{
    const QString title = ResourcePacks::string(text::kImportPlan);
    const QString filter = QStringLiteral("CSV (*.csv);;* (*)");
    // When the context supplies chooseOpenFile, it replaces the file dialog, and its result is
    // treated exactly like the dialog's.
    const QString path = context.chooseOpenFile ? context.chooseOpenFile(title, context.currentFolder, filter)
                                                : QFileDialog::getOpenFileName(parent, title, context.currentFolder, filter);
    // An empty path means the choice was cancelled, and the command ends without a message.
    if (path.isEmpty())
        return;
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessage(text::kPlanCannotRead, MessageKind::Error, {name, file.errorString()});
        return;
    }
    // The size is checked after a successful open, so an unreadable file reports its open error
    // rather than its size.
    if (file.size() > kPlanFileLimit) {
        ShowMessage(text::kPlanCannotRead, MessageKind::Error, {name, QStringLiteral("> 4 MiB")});
        return;
    }
    const QByteArray bytes = file.readAll();
    const Plan plan = ParsePlan(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!plan.problems.empty()) {
        QStringList lines;
        for (const PlanProblem& problem : plan.problems) {
            // With 20 problems, the first 15 are listed and then a single line "… (+5)".
            if (lines.size() == kProblemsShown) {
                lines.append(QStringLiteral("… (+%1)").arg(plan.problems.size() - kProblemsShown));
                break;
            }
            const Refusal said = PlanProblemMessage(problem);
            lines.append(FormatString(said.message, said.args));
        }
        ShowMessage(text::kPlanRefused, MessageKind::Error, {name, lines.join(QLatin1Char('\n'))});
        return;
    }
    // The window lives on the stack and holds its own copy of the rows. It is destroyed when
    // runDialog or exec returns.
    CPlanWindow window(context, name, plan.rows, parent);
    if (context.runDialog)
        context.runDialog(window);
    else
        window.exec();
}

} // namespace korvane
