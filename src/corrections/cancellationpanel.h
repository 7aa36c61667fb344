#pragma once

#include "corrections/cancellation.h"

#include <QSet>
#include <QWidget>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace lab::corrections {

// The charge-slip box, the patient header and the grid of a charge slip's
// request lines, with tagging and the cancel-quantity editor. It reads and
// never writes; the window that carries it acts on the tagged lines. What
// differs between windows comes in the rules.
class CancellationPanel : public QWidget {
    Q_OBJECT
public:
    explicit CancellationPanel(PanelRules rules, QWidget* parent = nullptr);

    QLineEdit* txtCSNum = nullptr;
    QLineEdit* txtPatientName = nullptr;
    QLineEdit* txtHospNum = nullptr;
    QLineEdit* txtAdmNum = nullptr;
    QLineEdit* txtAge = nullptr;
    QLineEdit* txtSex = nullptr;
    QLineEdit* txtRequestDate = nullptr;
    QLineEdit* txtDoctor = nullptr;
    QLineEdit* txtRoom = nullptr;
    QLineEdit* txtORNum = nullptr;
    QLineEdit* txtAccountNum = nullptr;
    QLineEdit* txtCStatus = nullptr;
    QLabel* lblLabel8 = nullptr;
    QCheckBox* chkService = nullptr;
    QGroupBox* fraRequests = nullptr;
    QTableWidget* grdRequests = nullptr;
    QCheckBox* chkSelectAll = nullptr;
    QLineEdit* txtEntry = nullptr;

    // Enter in the charge-slip box: look the number up, then load it.
    void txtCSNum_Enter();
    bool LoadChargeSlip();
    void ClearForm();
    void FormatRequestGrid();   // headings in words and column widths
    bool IsRowCancellable(int row) const;
    bool HasTaggedRows() const;
    void toggleTag(int row);
    void setCancelQuantity(int row, const QString& digits);
    // The tagged lines; empty with a message shown when a tagged line has a
    // cancel quantity below its charged one.
    QList<TaggedLine> taggedLines(bool* refused = nullptr);
    // The line of a row as it is tagged: request, status, date and the ids
    // of the bill lines the slip was read with.
    TaggedLine lineAt(int row) const;
    QString cell(int row, int col) const;
    bool CashPatient() const { return m_cashPatient; }
    QString patientType() const;
    // A charge slip of a pre-paid package is refused, with its message.
    bool RefusePrepaidPackage();
    // Before cancelling: false, after its message, for a pre-paid package's
    // slip or a slip without tagged lines (a lone line counts as tagged when
    // loneLineTagged). A database failure is told and refuses too.
    bool ReadyToCancel(bool loneLineTagged);
    // The slip loaded again after a cancellation; a failure is told.
    void ReloadAfterCancel();
    // The cancellation of the lines of the panel's slip by the signed-in
    // user under the supervisor, each line passed over and a failure told
    // to the user; nothing after a failure.
    std::optional<CancelOutcome> CancelAndTell(const QList<TaggedLine>& lines, const suite::SupervisorClearance& clearance, const QString& reason,
                                               const QString& logSeparator, const QString& logUser);

signals:
    // A tag, the grid's lines or the header changed: the window applies its
    // command rule.
    void tagsChanged();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void setCell(int row, int col, const QString& text);
    void setTag(int row, bool on);
    void openEditor();
    // A paid line is not tagged here: the user is told where it is taken back.
    void refusePaidRow(int row);
    bool enteredQuantityAccepted(bool leaving);
    QString whyNotTaggable(int row) const;
    PanelRules m_rules;
    QHash<QString, OpenRequest> m_open;   // by request number
    QHash<QString, QString> m_paidOn;     // receipt of a paid line, by request number
    QSet<QString> m_leftBilled;           // requests of paid units left billed under cancelled requests
    bool m_cashPatient = false;
    bool m_filling = false;
};

// What the cancel windows ask alike: the supervisor's clearance (department
// "3", right "11", under the window's title; the clearance when granted),
// the admission's billed-cancellation permission, and the closed-account
// message.
bool supervisorGrants(const QString& title, suite::SupervisorClearance& clearance);
// Every character typed into the box follows the window's rule (capitals;
// an apostrophe a back-quote where the window says so).
void applyTypingRule(QLineEdit* box, const PanelRules& rules);
bool canCancelBilled(const QString& admission);
bool accountBilled(const QString& admission);   // a billing date is set
void showClosedBill(QWidget* parent);

} // namespace lab::corrections
