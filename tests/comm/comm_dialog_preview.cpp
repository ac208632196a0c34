// Shows one of the cassette dialogs (143, 160, 163, 166) in Japanese or English on a sample
// Corvo ET5 record, for a look at the layout under a real X server:
//   korvane-comm-preview 163 en [picture.png]
// With a picture name the dialog is grabbed into it once shown, and closed.
#include "corvo_comm_option_dlg.h"
#include "corvo_comm_set_dlg.h"
#include "corvo_comm_set_udp_dlg.h"
#include "ip_num_set_dlg.h"
#include "profile_store.h"
#include "resource_packs.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace korvane;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: korvane-comm-preview 143|160|163|166 [jp|en|builtin] [picture.png]\n");
        return 2;
    }
    QTemporaryDir profile;
    ProfileStore::useFolder(profile.path());
    const QString language = args.value(2, QStringLiteral("jp"));
    if (language != QLatin1String("builtin"))
        ResourcePacks::loadLibrary(language == QLatin1String("en") ? 1 : 0);

    CommRecord record;
    record.modelCode = 0x25;
    record.firmwareVersion = {0x01, 0x35};
    record.modeByte = 0x80;
    record.connectionByte = 0x01;
    record.destinationIp = 0xC0A80014;
    record.unitIpEnabled = 1;
    record.unitIpTable[0] = 0xC0A8000B;
    record.unitCheckBits[0] = 0x01;
    record.unitEeBits[0] = 0x01;

    std::unique_ptr<CKorvaneDialog> dialog;
    switch (args[1].toInt()) {
    case 143: {
        CommRecord tcp = record;
        tcp.modeByte = 0x00;
        dialog = std::make_unique<CCorvoCommSetDlg>(tcp, record.modelCode);
        break;
    }
    case 160: dialog = std::make_unique<CCorvoCommSetUdpDlg>(record, record.modelCode); break;
    case 163: dialog = std::make_unique<CCorvoCommOptionDLG>(record, record); break;
    case 166: dialog = std::make_unique<CIpNumSetDlg>(record, record, 0); break;
    default:
        std::fprintf(stderr, "no such dialog here\n");
        return 2;
    }
    if (!dialog->templateLoaded()) {
        std::fprintf(stderr, "%s\n", qPrintable(dialog->loadError()));
        return 1;
    }
    if (args.size() > 3) {
        const QString picture = args[3];
        QTimer::singleShot(500, dialog.get(), [&dialog, picture] {
            dialog->grab().save(picture);
            dialog->reject();
        });
    }
    dialog->exec();
    return 0;
}
