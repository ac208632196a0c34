// Shows the credential dialog (195) in Japanese or English against a throw-away profile, for a
// look at the layout under a real X server:  korvane-firmware-preview en [picture.png]
// With a picture name it saves the dialog there once shown and quits.
#include "profile_store.h"
#include "resource_packs.h"
#include "user_password_dlg.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

using namespace korvane;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTemporaryDir profile;
    ProfileStore::useFolder(profile.path());
    ResourcePacks::setSearchFolders({QCoreApplication::applicationDirPath()});
    ResourcePacks::loadLibrary(args.value(1) == QLatin1String("en") ? 1 : 0);
    CUserPasswordDlg dialog(QStringLiteral("admin"), QStringLiteral("qvz"), true);
    if (args.size() > 2) {
        QTimer::singleShot(500, &dialog, [&] {
            dialog.grab().save(args[2]);
            dialog.reject();
        });
    }
    return dialog.exec() == QDialog::Accepted ? 0 : 1;
}
