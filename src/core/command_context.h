#pragma once
// What a unit command runs on: the socket backend (real UDP, or the simulated LAN of --demo and
// the tests), the clock of its waits, what the front end does while it waits, where the link's
// failures and the unit's answers are said, and the destination the last search left. The
// program and korvanectl each own one and hand it to every command; a test builds its own.
#include "environment_settings.h"
#include "search_interfaces.h"
#include "ip_safety.h"
#include "text_codec.h"
#include "udp_socket.h"
#include "unit_link.h"
#include "unit_record.h"
#include "wait_loops.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

class QDialog;
class QPrinter;

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace korvane {

// The profile values the link reads at every open and send.
LinkSettings ReadLinkSettings();

// The link failures as message boxes (the program's way of saying them).
LinkReporter& MessageBoxLinkReporter();

// The message box of a finished command (nothing for 0x40, 0x50, 0x52 on success).
void ShowResultMessage(std::uint8_t command, int result);

// A send the system refused after the socket opened, as a message box with the system's reason.
void ShowSendFailure(std::uint32_t address, int error);

// How a launch hands a target over: a program is started detached with no arguments in a
// working folder (empty: the current one), an address or a document goes to the desktop's
// opener. Each says whether the start was accepted. Empty: nothing is started and the launch
// counts as failed (the program fills both; korvanectl and the tests leave them or record).
struct Launcher {
    std::function<bool(const QString& program, const QString& workingFolder)> startProgram;
    std::function<bool(const QUrl& address)> openUrl;
};

struct CommandContext {
    SocketFactory sockets = MakeUdpSocket;
    Clock* clock = &SteadyClock();

    // While a command waits: the wait cursor on / off, the status-bar bar (0..2000, -1 removes
    // it), and what runs before each sleep (repaint, take no input). Empty: nothing.
    std::function<void(bool busy)> setBusy;
    std::function<void(int position)> progress;
    std::function<void()> idle;
    // How a command runs its dialog: empty runs it modally (exec()); a test fills the controls
    // and presses a button instead, so that nothing waits for a user. Returns the result.
    std::function<int(QDialog& dialog)> runDialog;
    // How a command asks for a file to open (title, initial folder, filter such as
    // "Versionup firmware(*.bin)"): empty shows the system's file-open dialog; a test answers
    // with a path. Returns the full path, or an empty text when the user cancelled.
    std::function<QString(const QString& title, const QString& folder, const QString& filter)> chooseOpenFile;
    // How a command asks for a file to save to (title, initial folder, filter): empty shows the
    // system's file-save dialog, which asks before an existing file is replaced; a test answers
    // with a path. Returns the full path, or an empty text when the user cancelled.
    std::function<QString(const QString& title, const QString& folder, const QString& filter)> chooseSaveFile;
    // A text for the status bar's first pane until the next search. Empty: nowhere.
    std::function<void(const QString& text)> statusText;

    // The PC's interfaces a search on every interface goes out through (the simulated ones in
    // --demo and the tests).
    std::function<std::vector<SearchInterface>()> searchInterfaces = [] { return ListSearchInterfaces(); };

    // The link settings of every open and send (korvanectl's --target directs the search).
    std::function<LinkSettings()> linkSettings = ReadLinkSettings;
    // Where the link's failures go; outlives the context.
    LinkReporter* reporter = &MessageBoxLinkReporter();
    // How the unit's answer to a single-answer command is said.
    std::function<void(std::uint8_t command, int result)> showResult = ShowResultMessage;
    // How a send the system refused is said (address, errno or 0).
    std::function<void(std::uint32_t address, int error)> sendFailed = ShowSendFailure;

    // The environment settings: the family filters a search lists by, the tool paths, the
    // language of the next start. Read from the profile at start-up; the environment dialog
    // changes and saves them.
    EnvironmentSettings environment = DefaultEnvironment();

    // The folder the file dialogs start in (see InitialCurrentFolder).
    QString currentFolder;

    // The FTP server of a unit's firmware upload, as host text ("192.168.1.5", or with a port
    // "127.0.36.1:2121"). Empty: the unit's address, port 21.
    std::function<QString(const UnitRecord& unit)> ftpHostText;

    // The 8-bit code page of the texts on the wire (names, user names, passwords).
    CodePage codePage;

    // The local time a settings write stamps into its time block.
    std::function<QDateTime()> localTime = [] { return QDateTime::currentDateTime(); };

    // How tools, browsers and manuals are started (see Launcher).
    Launcher launcher;

    // How the print command asks for its printer: empty shows the system's print dialog on
    // `printer`; a test sets the printer up itself (a PDF file) instead. True: print on it.
    std::function<bool(QPrinter& printer)> choosePrinter;

    // Where unit commands are sent: set by the last search (255.255.255.255 until then).
    std::uint32_t targetAddress = 0xFFFFFFFFu;
    // The interface a search on every interface found each unit through, by MAC: filled afresh
    // by each such search; a unit that answers an ordinary search (the plan's, the monitor's)
    // leaves it. A command to a unit in it leaves through that interface (see RouteTo in
    // unit_command.h).
    std::map<std::array<std::uint8_t, 6>, SearchInterface> foundVia;

    // The subnets of the PC's network interfaces, which an IP change is checked against and
    // inside which the unit is searched for at its new address (see safe_ip.h). Empty: not known,
    // so neither happens (the program and korvanectl fill it; a test gives its own list, never
    // the machine's).
    std::function<std::vector<Ipv4Subnet>()> pcSubnets;
};

} // namespace korvane
