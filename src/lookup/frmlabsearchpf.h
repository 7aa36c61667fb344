#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace lab {

// The doctor and pathologist picker. One window serves every opening: the
// opener sets IsPathologist and SearchText, calls ShowModal and reads
// ResultCode (empty when nothing was picked in this opening).
class frmLabSearchPF : public QDialog {
    Q_OBJECT
public:
    static frmLabSearchPF* instance();

    QLineEdit* txtSearch = nullptr;
    QTableWidget* grdResults = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdClose = nullptr;

    QString SearchText;
    bool IsPathologist = false;
    // The text form the openers hand over ("True"/"False").
    void setIsPathologist(const QString& text) { IsPathologist = text.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0; }
    const QString& ResultText() const { return m_resultText; }
    const QString& ResultCode() const { return m_resultCode; }

    // Resets the results and the list, searches SearchText and shows the
    // window modally.
    int ShowModal();
    void Form_Load();
    // Lists the doctors matching the text; a search that finds nothing
    // leaves the list as it was; a failure is shown and changes nothing.
    void Search(const QString& text);
    void cmdSelect_Click();
    void cmdClose_Click() { reject(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    explicit frmLabSearchPF(QWidget* parent = nullptr);
    QString m_resultText;
    QString m_resultCode;
};

} // namespace lab
