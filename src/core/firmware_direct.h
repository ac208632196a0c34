#pragma once
// The direct firmware transfer of the ZM-Q2, Talus CCR/CCU and Rook units: the file check the
// command makes before anything is sent, and the transfer itself (start 0x60, 256-byte blocks
// 0x61 each acknowledged before the next, end 0x62) as one function that owns its link.
//
// Threads: RunDirectTransfer runs wholly on the thread that calls it and touches nothing of the
// command context; what it needs is copied into a DirectTransferJob and a DirectTransferLink on
// the command's thread first. The program runs it on a worker thread while the progress window
// runs modally; korvanectl runs it inline. It cannot be cancelled: a unit left between blocks
// has to be started again from the beginning, so the transfer runs to its end or its failure.
#include "command_context.h"
#include "firmware_blocks.h"
#include "unit_record.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

namespace direct_result {
inline constexpr int kSuccess = 0;
inline constexpr int kFileRead = -1;   // the file could not be read
inline constexpr int kUnitState = -3;  // a block was answered with a status other than 0
inline constexpr int kTimeout = -4;    // no start answer, a refused start, or a block unanswered
} // namespace direct_result

enum class DirectFileCheck {
    Ok,
    CannotOpen,    // said with 10119 and -1
    WrongContent,  // said with 10133: shorter than 544 bytes or not the family's identification
};

// Reads the whole file and checks its identification block; size := its length when Ok.
DirectFileCheck CheckDirectFirmwareFile(const QString& path, FirmwareIdGroup group, qint64& size);

// What the transfer sends, fixed on the command's thread.
struct DirectTransferJob {
    QString path;
    std::vector<std::uint8_t> unitName;  // the unit's name bytes as it reported them
    std::string password;                // UTF-8, sent in codePage
    CodePage codePage;
    std::array<std::uint8_t, 6> mac{};
    std::uint32_t unitAddress = 0;       // host order
    std::uint32_t interfaceAddress = 0;  // the PC's address the link binds to (0: the settings')
};

// The unit's name (up to its terminator), MAC and address, and the context's code page.
DirectTransferJob MakeDirectTransferJob(const CommandContext& context, const UnitRecord& unit, const QString& path,
                                        const std::string& password);

// Link failures met on the worker, kept until the command's thread can say them.
class CollectedLinkReports final : public LinkReporter {
public:
    void fixedText(const char* englishText) override;
    void stringMessage(int stringId, long long arg) override;
    // Says everything collected to `to`, in order, and forgets it.
    void replayTo(LinkReporter& to);

private:
    std::mutex mutex_;
    std::vector<std::function<void(LinkReporter&)>> reports_;
};

// The link the transfer opens: the context's sockets and clock, the link settings read now.
struct DirectTransferLink {
    SocketFactory sockets;
    LinkSettings settings;
    Clock* clock = nullptr;
    LinkReporter* reporter = nullptr;
    std::uint32_t answerTimeoutMs = kTransferAnswerMs;
};
DirectTransferLink MakeDirectTransferLink(const CommandContext& context, LinkReporter& reporter);

struct DirectTransferOutcome {
    int result = direct_result::kSuccess;
    std::size_t blocksAcknowledged = 0;
    // A send the system refused after the socket opened: where to and its error number.
    std::optional<std::pair<std::uint32_t, int>> sendFailure;
};

// Runs one transfer. blockDone(acknowledged bytes so far, file size) after every accepted block.
// After a failure no end request is sent.
DirectTransferOutcome RunDirectTransfer(const DirectTransferJob& job, const DirectTransferLink& link,
                                        const std::function<void(std::size_t done, std::size_t size)>& blockDone);

// The message of a result: 10120 (information) on success, 10132, 10134, 10135, or 10119 with
// the result as its code.
struct DirectResultMessage {
    int stringId;
    bool success;
    QString text;
};
DirectResultMessage DirectTransferMessage(int result);

} // namespace korvane
