/*
 * Runs a three-tab editor in which one set of handlers serves three code lists, told apart by a
 * tab number from 0 to 2. The constructor stores the widgets of a tab in the members, and codeBox,
 * descriptionBox and statusOption turn a tab number back into them for Save and Cancel. The code
 * boxes are disabled on show and on activation, so their text is set by code, and a change of that
 * text switches the Save button of the tab. NewEntry carries the new-or-existing state into
 * SaveLabCode and is reset by a successful save or a cancel.
 */
#include "catalogue/frmlabcodes.h"
#include "catalogue/codelists.h"
#include "catalogue/formhelpers.h"
#include "catalogue/frmbrowselabcodes.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "platform/ui/forms.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lab {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }

// Leaves neither button checked. An exclusive QButtonGroup refuses to uncheck its checked button,
// so exclusivity is lifted for the two calls and then restored.
void uncheck(QRadioButton* a, QRadioButton* b)
{
    auto* group = a->group();
    if (group)
        group->setExclusive(false);
    a->setChecked(false);
    b->setChecked(false);
    if (group)
        group->setExclusive(true);
}
} // namespace

frmLABCodes::frmLABCodes(QWidget* parent) : QDialog(parent)
{
    setObjectName(L("frmLABCodes"));
    setWindowTitle(L("Laboratory Code Build Files"));
    auto* top = new QVBoxLayout(this);
    auto* title = new QLabel(L("LAB Codes Build Files"), this);
    title->setObjectName(L("lblTitle"));
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    title->setFont(f);
    top->addWidget(title);

    auto* splitter = new QSplitter(this);
    TreeView1 = new QTreeWidget(splitter);
    TreeView1->setObjectName(L("TreeView1"));
    TreeView1->setHeaderHidden(true);
    auto* root = new QTreeWidgetItem(TreeView1, {L("LAB Code Listings")});
    root->setData(0, Qt::UserRole, L("r"));
    // The children must stand in the same order as the tabs below, because a click is matched by
    // position and not by these keys.
    const char* keys[] = {"Ova", "Antibiotics", "Amoeba"};
    const char* texts[] = {"Ova & Parasites", "Antibiotics", "Amoeba"};
    for (int i = 0; i < 3; ++i) {
        auto* child = new QTreeWidgetItem(root, {L(texts[i])});
        child->setData(0, Qt::UserRole, L(keys[i]));
    }
    root->setExpanded(true);

    tabLABCodes = new QTabWidget(splitter);
    tabLABCodes->setObjectName(L("tabLABCodes"));
    const char* tabTitles[] = {"Ova & Parasites", "Antibiotics", "Amoeba"};
    // Addresses of the member pointers, so that the loop can create the buttons and still fill the
    // named members.
    QPushButton** saves[] = {&cmdSaveOva, &cmdSaveAntibiotics, &cmdSaveAmoeba};
    QPushButton** cancels[] = {&cmdCancelOva, &cmdCancelAntibiotics, &cmdCancelAmoeba};
    const char* saveNames[] = {"cmdSaveOva", "cmdSaveAntibiotics", "cmdSaveAmoeba"};
    const char* cancelNames[] = {"cmdCancelOva", "cmdCancelAntibiotics", "cmdCancelAmoeba"};
    QRadioButton** options[] = {optOvaRecStat, optAntibioticRecStat, optRecordStatus};
    const char* optionNames[] = {"optOvaRecStat", "optAntibioticRecStat", "optRecordStatus"};
    for (int t = 0; t < 3; ++t) {
        auto* page = new QWidget;
        auto* g = new QGridLayout(page);
        const int boxes = t == 0 ? 3 : 2;
        const char* ovaCaptions[] = {"Assigned Code", "Description", "Classification"};
        const char* antibioticCaptions[] = {"Assigned Code", "Antibiotic"};
        for (int i = 0; i < boxes; ++i) {
            auto* box = new QLineEdit(page);
            // Tab 2 borrows the first two captions of tab 0; with two boxes it never gets as far
            // as "Classification".
            const char* caption = t == 1 ? antibioticCaptions[i] : ovaCaptions[i];
            auto* label = new QLabel(L(caption), page);
            g->addWidget(label, i, 0);
            g->addWidget(box, i, 1);
            if (t == 0) {
                txtOva[i] = box;
                box->setObjectName(QStringLiteral("txtOva_%1").arg(i));
                // The box is hidden but still in use: Save sends its text as the third value and
                // Cancel clears it.
                if (i == 2) {
                    box->hide();
                    label->hide();
                }
            } else if (t == 1) {
                txtAntibiotic[i] = box;
                box->setObjectName(QStringLiteral("txtAntibiotic_%1").arg(i));
            } else {
                txtAmoeba[i] = box;
                box->setObjectName(QStringLiteral("txtAmoeba_%1").arg(i));
            }
            catalogue::guardTyping(box);
        }
        auto* group = new QButtonGroup(page);
        for (int i = 0; i < 2; ++i) {
            options[t][i] = new QRadioButton(i == 0 ? L("Active") : L("Inactive"), page);
            options[t][i]->setObjectName(QStringLiteral("%1_%2").arg(L(optionNames[t])).arg(i));
            group->addButton(options[t][i]);
            g->addWidget(options[t][i], 3, i);
        }
        auto* row = new QHBoxLayout;
        *saves[t] = new QPushButton(L("&Save"), page);
        (*saves[t])->setObjectName(L(saveNames[t]));
        (*saves[t])->setEnabled(false);
        *cancels[t] = new QPushButton(L("&Cancel"), page);
        (*cancels[t])->setObjectName(L(cancelNames[t]));
        cmdBrowse[t] = new QPushButton(L("..."), page);
        cmdBrowse[t]->setObjectName(QStringLiteral("cmdBrowse_%1").arg(t));
        row->addWidget(cmdBrowse[t]);
        row->addWidget(new QLabel(L("Click Here to Add,  <<-- Edit, Delete"), page));
        row->addStretch();
        row->addWidget(*saves[t]);
        row->addWidget(*cancels[t]);
        g->addLayout(row, 4, 0, 1, 2);
        g->setRowStretch(5, 1);
        tabLABCodes->addTab(page, L(tabTitles[t]));

        // The tab number is captured by value, since the loop variable is gone by the time a
        // button is clicked.
        connect(*saves[t], &QPushButton::clicked, this, [this, t] { Save(t); });
        connect(*cancels[t], &QPushButton::clicked, this, [this, t] { Cancel(t); });
        connect(cmdBrowse[t], &QPushButton::clicked, this, [this, t] { cmdBrowse_Click(t); });
        // A disabled line edit still emits textChanged when setText or clear alters it, so filling
        // the code from elsewhere enables Save and Cancel's clear disables it again.
        connect(codeBox(t), &QLineEdit::textChanged, this, [this, t](const QString& text) {
            QPushButton* save[] = {cmdSaveOva, cmdSaveAntibiotics, cmdSaveAmoeba};
            save[t]->setEnabled(!text.isEmpty());
        });
    }
    // Enter in the antibiotic boxes goes no further; in the name it moves on.
    catalogue::onEnter(txtAntibiotic[0], [] {});
    catalogue::onEnter(txtAntibiotic[1], [this] { optAntibioticRecStat[0]->setFocus(); });
    splitter->setStretchFactor(1, 1);
    top->addWidget(splitter, 1);

    cmdLABCodes = new QPushButton(L("E&xit"), this);
    cmdLABCodes->setObjectName(L("cmdLABCodes_0"));
    top->addWidget(cmdLABCodes, 0, Qt::AlignRight);
    connect(cmdLABCodes, &QPushButton::clicked, this, &QDialog::reject);

    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // The root has no parent and selects no tab; a child's position under the root is its tab
        // index.
        if (item->parent())
            tabLABCodes->setCurrentIndex(item->parent()->indexOfChild(item));
    });
    connect(tabLABCodes, &QTabWidget::tabBarClicked, this, [this](int index) {
        // Qt reports -1 for a click on the bar beside the tabs.
        if (index < 0)
            return;
        // setCurrentItem does not emit itemClicked, so this does not come back through the tree
        // handler above.
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0)->child(index));
        TreeView1->setFocus();
    });
    resize(640, 360);
    ui::tabInReadingOrder(this);
}

// This and the two lookups below treat a tab number other than 0 or 1 as tab 2, so callers must
// keep to 0 to 2.
QLineEdit* frmLABCodes::codeBox(int tab) const { return tab == 0 ? txtOva[0] : tab == 1 ? txtAntibiotic[0] : txtAmoeba[0]; }
QLineEdit* frmLABCodes::descriptionBox(int tab) const { return tab == 0 ? txtOva[1] : tab == 1 ? txtAntibiotic[1] : txtAmoeba[1]; }
QRadioButton* frmLABCodes::statusOption(int tab, int index) const
{
    return tab == 0 ? optOvaRecStat[index] : tab == 1 ? optAntibioticRecStat[index] : optRecordStatus[index];
}

void frmLABCodes::disableCodeBoxes()
{
    for (int t = 0; t < 3; ++t)
        codeBox(t)->setEnabled(false);
}

void frmLABCodes::showEvent(QShowEvent* e)
{
    disableCodeBoxes();
    QDialog::showEvent(e);
}

// ActivationChange arrives on losing activation as well as on gaining it; isActiveWindow picks the
// gain. Returning from the modal browser is such a gain, so the code boxes are disabled again
// then.
void frmLABCodes::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        disableCodeBoxes();
    QDialog::changeEvent(e);
}

void frmLABCodes::cmdBrowse_Click(int index)
{
    // The list type is the tab number plus one, the same numbering Save uses: the Antibiotics tab
    // is index 1 and becomes "2". It has to be set before the browser is constructed.
    modMain().CodeListType = QString::number(index + 1);
    frmBrowseLabCodes browser(this, this);
    ui::runModal(&browser);
}

// Hands the tab's boxes to SaveLabCode and shows the code it returns. A database error is reported
// and leaves the boxes as they were, so the user can try again.
void frmLABCodes::Save(int tab)
{
    const int list = tab + 1;
    // Tabs 1 and 2 have no third box, so a fixed word takes its place.
    const QString third = tab == 0 ? txtOva[2]->text() : L("NONE");
    // With neither option checked, as after Cancel, the status goes out as "I".
    const QString status = statusOption(tab, 0)->isChecked() ? L("A") : L("I");
    try {
        const QString code = SaveLabCode(moduleConnection(), list, codeBox(tab)->text(), descriptionBox(tab)->text(), third, status,
                                         NewEntry[tab]);
        // Cleared after the call has returned: a failed save keeps the entry marked as new for the
        // next attempt, while a second save after a success goes out as an existing one.
        NewEntry[tab] = false;
        codeBox(tab)->setText(code);
        ui::message(L("Item Successfully Saved!"), ui::applicationTitle(), ui::Icon::None, this);
    } catch (const db::DbError& e) {
        ui::message(L("Data Not Saved! Error=[") + e.description() + L("]"), ui::applicationTitle(), ui::Icon::Critical, this);
    }
}

// Empties the entry without touching the database. Clearing the code box also disables Save
// through its textChanged handler.
void frmLABCodes::Cancel(int tab)
{
    codeBox(tab)->clear();
    descriptionBox(tab)->clear();
    if (tab == 0)
        txtOva[2]->clear();
    uncheck(statusOption(tab, 0), statusOption(tab, 1));
    NewEntry[tab] = false;
}

} // namespace lab
