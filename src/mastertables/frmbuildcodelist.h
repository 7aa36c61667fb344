#pragma once

#include "mastertables/codelistcore.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace lab {

// The twin master files of culture work: one window shape for the
// antibiotics and for the bacteria (which have no disc potency).
class frmBuildCodeList : public QDialog {
    Q_OBJECT
public:
    QLabel* lblHeader = nullptr;
    QTableWidget* grdFormats = nullptr;
    QGroupBox* fraInfo = nullptr;
    QLineEdit* txtCode = nullptr;
    QLineEdit* txtDescription = nullptr;
    QLineEdit* txtDiscPotency = nullptr;  // antibiotics only
    QCheckBox* chkStatus = nullptr;
    QCheckBox* chkPositive = nullptr;
    QCheckBox* chkNegative = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdExit = nullptr;

    void Form_Load();
    void FormatGrid();
    void ListRows();
    void grdFormats_Click();
    void grdFormats_DblClick();
    void cmdAdd_Click();
    void ClearEntry();
    void NewCode();
    void cmdEdit_Click();
    void cmdSave_Click();
    void cmdExit_Click();

    bool browsing() const { return m_state == State::Browsing; }

protected:
    frmBuildCodeList(const mastertables::CodeListKind& kind, const QString& objectName, const QString& header,
                     const QString& duplicateText, const QString& duplicateTitle, QWidget* parent);
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    enum class State { Browsing, Adding, Editing };
    void setBrowsing();
    void selectCode(const QString& code);

    const mastertables::CodeListKind& m_kind;
    QString m_duplicateText;
    QString m_duplicateTitle;
    State m_state = State::Browsing;
    bool m_editFlag = false;
    // The fields show a new row whose save was refused, not a row of the list.
    bool m_showsRefused = false;
};

class frmBuildAntibiotic : public frmBuildCodeList {
    Q_OBJECT
public:
    explicit frmBuildAntibiotic(QWidget* parent = nullptr);
};

class frmBuildBacteria : public frmBuildCodeList {
    Q_OBJECT
public:
    explicit frmBuildBacteria(QWidget* parent = nullptr);
};

} // namespace lab
