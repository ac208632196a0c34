// Shows dialog 140, 165 or 169 in Japanese or English against a throw-away profile, for a look
// at the layout under a real X server:  korvane-environment-preview 140 en
// A fourth argument names a button to press once the dialog shows (1026: Skein's browse).
#include "environment_setting_dlg.h"
#include "environment_settings.h"
#include "own_ipset_dlg.h"
#include "profile_store.h"
#include "resource_packs.h"
#include "search_ipset_dlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace korvane;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: korvane-environment-preview 140|165|169 [jp|en|builtin] [button]\n");
        return 2;
    }
    QTemporaryDir profile;
    ProfileStore::useFolder(profile.path());
    const QString language = args.value(2, QStringLiteral("jp"));
    if (language != QLatin1String("builtin"))
        ResourcePacks::loadLibrary(language == QLatin1String("en") ? 1 : 0);

    // A row switched off shows how a family whose units are not searched looks.
    ProfileStore::writeInt(QStringLiteral("Enviroment"), QStringLiteral("Filter Quill"), 0);
    EnvironmentSettings environment = ReadEnvironment();

    std::unique_ptr<CKorvaneDialog> dialog;
    switch (args[1].toInt()) {
    case 140:
        dialog = std::make_unique<CEnvironmentSettingDlg>(environment);
        break;
    case 165: {
        auto d = std::make_unique<COwnIpsetDlg>();
        d->setAddresses({QStringLiteral("192.168.0.10"), QStringLiteral("10.1.1.1")});
        dialog = std::move(d);
        break;
    }
    case 169:
        dialog = std::make_unique<CSearchIpset>();
        break;
    default:
        std::fprintf(stderr, "no such dialog here\n");
        return 2;
    }
    if (!dialog->templateLoaded()) {
        std::fprintf(stderr, "%s\n", qPrintable(dialog->loadError()));
        return 1;
    }
    if (args.size() > 3) {
        const int button = args[3].toInt();
        QTimer::singleShot(500, dialog.get(), [&dialog, button] {
            if (auto* b = dialog->control<QAbstractButton>(button))
                b->click();
        });
    }
    return dialog->exec() == QDialog::Accepted ? 0 : 1;
}
