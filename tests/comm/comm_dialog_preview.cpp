// Shows one of the communication dialogs (143, 153, 160, 163, 166, 175, 180, 182, 187, 188, 189,
// 193) in Japanese or English on a sample record, for a look at the layout under a real X server:
//   korvane-comm-preview 163 en [picture.png]
// With a picture name the dialog is grabbed into it once shown, and closed.
#include "amper_a_comm_set_dlg.h"
#include "ccu_comm_ip_num_set_dlg.h"
#include "ccu_comm_option_dlg.h"
#include "ccu_comm_set_udp_dlg.h"
#include "converter_comm_dlg.h"
#include "corvo_comm_option_dlg.h"
#include "corvo_comm_set_dlg.h"
#include "corvo_comm_set_udp_dlg.h"
#include "ip_num_set_dlg.h"
#include "profile_store.h"
#include "resource_packs.h"
#include "rook_gate_commset_dlg.h"
#include "wattle_comm_set_udp_dlg.h"
#include "zmq2_comm_set_udp_dlg.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace korvane;

int main(int argc, char** argv)
{
    // Library and profile calls below need this application object, so it comes first.
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Only the dialog number is required; the language and the picture name are optional.
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: korvane-comm-preview 143|153|160|163|166|175|180|182|187|188|189|189a|193 [jp|en|builtin] [picture.png]\n");
        return 2;
    }
    // The temporary folder lives until main returns, so profile writes made while the dialog is
    // open go to a folder that is removed on exit.
    QTemporaryDir profile;
    ProfileStore::useFolder(profile.path());
    // The language defaults to "jp". "builtin" loads no library at all, "en" loads library 1, and
    // any other word loads library 0.
    const QString language = args.value(2, QStringLiteral("jp"));
    if (language != QLatin1String("builtin"))
        ResourcePacks::loadLibrary(language == QLatin1String("en") ? 1 : 0);

    // Most cases start from this record. Cases that need another mode, connection or model copy it
    // and change only the copy.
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
    // Every 'a' is stripped before the number is parsed, so "189a" reaches case 189. The suffix is
    // read again from args[1] inside that case.
    switch (QString(args[1]).remove(u'a').toInt()) {
    case 143: {
        // Dialog 143 gets its own copy with mode byte 0x00. The model argument still comes from
        // the base record, and both are 0x25.
        CommRecord tcp = record;
        tcp.modeByte = 0x00;
        dialog = std::make_unique<CCorvoCommSetDlg>(tcp, record.modelCode);
        break;
    }
    case 160: dialog = std::make_unique<CCorvoCommSetUdpDlg>(record, record.modelCode); break;
    case 163: dialog = std::make_unique<CCorvoCommOptionDLG>(record, record); break;
    case 166: dialog = std::make_unique<CIpNumSetDlg>(record, record, 0); break;
    case 153: {
        // COM1 on Modbus TCP (RTU) with a time-out in seconds; the delay-loop row shown.
        CommRecord converter;
        converter.modelCode = 0x40;
        converter.firmwareVersion = {0x01, 0x03};
        converter.modeByte = 0x01;
        converter.serverPort = 502;
        converter.rxTimeout = 60120;
        converter.endCode = 2;
        converter.ch2ServerPort = 9095;
        converter.ch2DelayValue = 5;
        dialog = std::make_unique<CChangeCommsetDlg>(converter, 0x13, 0, 5, true);
        break;
    }
    // The smaller families: 189 shows the Amper-X with its customer page ("189a": the Amper-A).
    case 175: dialog = std::make_unique<CZMQ2CommSetUdpDlg>(SensorCommRecord{}, 0x54); break;
    case 187: {
        CommRecord meter = record;
        meter.connectionByte = 0x00;
        dialog = std::make_unique<CWattleCommSetUdpDlg>(meter, 0x55);
        break;
    }
    case 189: {
        // The copy gets its own address and server port 80. The base record leaves these two
        // fields unset.
        CommRecord amper = record;
        amper.ipAddress = 0xC0A8000A;
        amper.serverPort = 80;
        // The suffix alone decides the model code: "189a" gives 0x58 and plain "189" gives 0x59.
        const std::uint8_t model = args[1].endsWith(u'a') ? 0x58 : 0x59;
        // The callback only prints the address it is handed, so the preview never opens anything.
        dialog = std::make_unique<CAmperACommSetDlg>(amper, model, [](const QUrl& url) {
            std::printf("would open %s\n", qPrintable(url.toString()));
        });
        break;
    }
    case 193: dialog = std::make_unique<CRookGateCommsetDlg>(GatewayCommRecord{}); break;
    case 180:
    case 182:
    case 188: {
        // A Talus CCR/CCU on TCP, TALVEX, client connection, with two table rows set.
        CommRecord ccu = record;
        ccu.modelCode = 0x53;
        ccu.modeByte = 0x00;
        ccu.unitPortTable[0] = 8501;
        ccu.unitIpTable[1] = 0xC0A8000C;
        ccu.unitPortTable[1] = 8502;
        // This reads args[1] without the strip; that makes no difference for these three numbers,
        // which contain no 'a'.
        const int id = args[1].toInt();
        if (id == 180)
            dialog = std::make_unique<CTalusCCUCommSetUdpDlg>(ccu, ccu.modelCode);
        else if (id == 182)
            dialog = std::make_unique<CTalusCCUCommOptionDlg>(ccu);
        else
            dialog = std::make_unique<CTalusCCUIpNumSetDlg>(ccu, 0);
        break;
    }
    default:
        std::fprintf(stderr, "no such dialog here\n");
        return 2;
    }
    // A dialog whose template did not load is never shown. The load error goes to stderr and the
    // program exits with 1.
    if (!dialog->templateLoaded()) {
        std::fprintf(stderr, "%s\n", qPrintable(dialog->loadError()));
        return 1;
    }
    if (args.size() > 3) {
        const QString picture = args[3];
        // The timer is owned by the dialog, so it cannot fire after the dialog is gone. Capturing
        // the pointer by reference is sound because exec below keeps main's scope alive until
        // reject ends it.
        QTimer::singleShot(500, dialog.get(), [&dialog, picture] {
            dialog->grab().save(picture);
            dialog->reject();
        });
    }
    // exec blocks until the dialog closes, by the user or by the grab timer. The program then
    // returns 0 whether the dialog was accepted or rejected.
    dialog->exec();
    return 0;
}
