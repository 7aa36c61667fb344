#pragma once

#include <QString>

#include <optional>

namespace lab::requeststatus {

// The words a request line's status letter is shown as. Every window reads
// the letters the same way; they differ only in which letters they name at
// all, in the caption of two of them, and in how leniently they read the
// stored code. Those differences are the options below; the words are here.
struct Words {
    // "X": charged, not yet worked. The cancellation windows call it
    // "Pending"; Request Status's legend calls the same line "Processed".
    QString charged = QStringLiteral("Pending");
    // "P": the reader's fee line; empty leaves the letter unnamed.
    QString readersFee;
    bool verified = false;   // name "V" "Verified"
    bool creditMemo = false; // name "C" "Credit Memo"
    // Read the code as stored (no trimming, case kept) or trimmed and,
    // with anyCase, in either case.
    bool trimmed = true;
    bool anyCase = false;
};

// The word for a status code, or nothing when the window does not name it.
std::optional<QString> word(const QString& code, const Words& words = {});

} // namespace lab::requeststatus
