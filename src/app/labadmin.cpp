// Administration of the laboratory databases from the command line:
//   labadmin demo      create the schema and write the demo hospital (wipes data)
//   labadmin init      create the demo databases unless they exist; upgrade them otherwise
//   labadmin upgrade   add what a newer program needs to existing databases
//   labadmin check     say whether the databases fit this program, run the
//                      integrity check of every database and list money still
//                      billed for requests that are all cancelled or refunded
//                      (a paid line with its receipt and whether its refund
//                      was recorded), and paid lines cancelled without their
//                      refund (what is owed to the patient), naming what it
//                      does not look at;
//                      ends 1 when a database is damaged (or cannot be used),
//                      3 when the files are sound but either is listed
//   labadmin credit [--dry-run] [--employee CODE]
//                      answer each line the check lists, one by one after a
//                      confirmation, kept in the user log under the
//                      employee: a line billed for requests all cancelled or
//                      refunded by a credit memo written through the memo's
//                      own procedure, or, paid on a receipt, by a refund
//                      advice written as the cash refund window writes one
//                      (by the refund's reversal alone where its refund was
//                      recorded); each paid line cancelled without its
//                      refund by a refund advice (naming the patient of the
//                      receipt's paid row, else the slip's). Each line is read
//                      again inside its write and written only as it was
//                      shown. The employee (required unless --dry-run) must
//                      be active and hold the clearance of a refund; --dry-run
//                      shows what would be written and writes nothing.
//                      Ends 0 when the check lists nothing any more, 3 when
//                      something listed is left, 1 when refused
// The databases are the workstation's configured ones (see README).
#include "corrections/refund.h"
#include "databases/billcheck.h"
#include "databases/billreversal.h"
#include "databases/databases.h"
#include "databases/upgrade.h"
#include "platform/db/integrity.h"
#include "platform/db/statementwaiter.h"
#include "platform/db/transaction.h"
#include "session/crypttext.h"
#include "session/sharedroutines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

using namespace lab;

namespace {

int fail(const QString& text)
{
    std::fprintf(stderr, "labadmin: %s\n", qPrintable(text));
    return 1;
}

bool databasesExist(const db::ConnectionSettings& s)
{
    if (s.engine == db::Engine::SQLite)
        return QFileInfo::exists(QDir(s.dataDir).filePath(QStringLiteral("LABORATORY.db")));
    try {
        db::ConnectionPtr c = db::Connection::open(s, db::OpenMode::Create);
        return !c->query(QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = 'build_file' AND table_name = 'tbschemainfo'")).isEmpty();
    } catch (const db::DbError&) {
        return false;
    }
}

// The administrator's answer to a question on standard input: y or yes,
// n, no or nothing (the default); anything else is asked again. The end of
// the input answers none.
enum class Answer { Yes, No, EndOfInput };

Answer ask(const char* question)
{
    for (;;) {
        std::printf("%s [y/N] ", question);
        std::fflush(stdout);
        std::string line;
        if (!std::getline(std::cin, line)) {
            std::printf("\n");
            return Answer::EndOfInput;
        }
        const QString a = QString::fromLocal8Bit(line.c_str()).trimmed().toLower();
        if (a == QLatin1String("y") || a == QLatin1String("yes"))
            return Answer::Yes;
        if (a.isEmpty() || a == QLatin1String("n") || a == QLatin1String("no"))
            return Answer::No;
        std::printf("  Answer y (yes) or n (no).\n");
    }
}

// Says at once when a statement waits (a lock another workstation or a
// second run holds), instead of a silence that looks like a hang.
class ConsoleWaiter : public db::StatementWaiter {
public:
    void run(const std::function<void()>& work, const Wait&) override
    {
        std::mutex m;
        std::condition_variable done;
        bool finished = false;
        std::thread watch([&] {
            std::unique_lock<std::mutex> l(m);
            if (!done.wait_for(l, std::chrono::seconds(2), [&] { return finished; })) {
                std::printf("  Waiting for the database: another workstation or run is writing the same records...\n");
                std::fflush(stdout);
            }
        });
        const auto stop = [&] {
            {
                std::lock_guard<std::mutex> l(m);
                finished = true;
            }
            done.notify_all();
            watch.join();
        };
        try {
            work();
        } catch (...) {
            stop();
            throw;
        }
        stop();
    }
    bool waiting() const override { return false; }
};

// What the check of the money looks at, and what it does not.
QString moneyCheckScope()
{
    return QStringLiteral(
        "Money check: charged bill lines whose requests are all cancelled or refunded, and paid units taken back whose payment neither stays "
        "on the bill nor went back to the patient (the amount missing). "
        "Not looked at: a bill line no request names (a late charge, a cash link); what a credit memo leaves billed on purpose (a "
        "reader's fee); a paid line cancelled whose receipt has no paid row in the cash assessment (what it paid is on the "
        "cashier's receipt, not here). Each paid row is one unit's: a unit counts its reader's fee also where the fee was never billed, the fee row "
        "paid beside its exam's row, else one of its fee (a unit of no fee has none).");
}

void printOwed(const QList<databases::PaidLineCancelled>& owed)
{
    if (owed.isEmpty())
        return;
    Money total;
    for (const databases::PaidLineCancelled& o : owed)
        total += o.owed;
    std::printf("Paid lines cancelled without a refund: %lld line(s), %s owed to the patients in all. "
                "Each is to be given back at the cashier on a refund advice: labadmin credit writes it (see README, \"Money left billed under cancelled requests\").\n",
                static_cast<long long>(owed.size()), qPrintable(total.toDisplay()));
    for (const databases::PaidLineCancelled& o : owed)
        std::printf("      %s\n", qPrintable(o.describe()));
}

// The administrator's credit of what the check lists: each line shown with
// the memo, refund or reversal that would answer it, written on a yes after
// it is read again inside the write's own transaction.
int credit(db::Connection& c, bool dryRun, const QString& employee)
{
    const QList<databases::OpenUnderCancelled> open = databases::billedUnderCancelledRequests(c);
    int left = 0;
    bool ended = false;
    // Whether the answer shown is to be written: never in a dry run; else
    // as the administrator answers. What is not written is left.
    const auto confirmed = [&](const char* question) {
        if (dryRun) {
            std::printf("  Dry run: nothing written.\n");
            ++left;
            return false;
        }
        const Answer answer = ask(question);
        if (answer == Answer::Yes)
            return true;
        ++left;
        if (answer == Answer::EndOfInput) {
            ended = true;
            std::printf("End of input: what is left is left as it is; nothing more is written.\n");
        } else {
            std::printf("  Left as it is.\n");
        }
        return false;
    };
    // The bill lines a refund shown above reverses with the line it was
    // shown for (a reader's fee line with its exam's): answered there,
    // written or not.
    QHash<qint64, bool> refundedAbove;
    QHash<QString, bool> owedAnsweredAbove;
    for (const databases::OpenUnderCancelled& o : open) {
        if (ended) {
            ++left;
            continue;
        }
        // Read again before it is shown and asked: a line another run or a
        // window answered while an earlier question waited is reported
        // once, as it is, never with the answer it no longer has.
        if (const QString changed = databases::changedSinceShown(c, o); !changed.isEmpty()) {
            std::printf("%s\n  %s\n", qPrintable(o.describe()), qPrintable(changed));
            ++left;
            continue;
        }
        std::printf("%s\n", qPrintable(o.describe()));
        if (const auto above = refundedAbove.constFind(o.lineId); above != refundedAbove.constEnd()) {
            std::printf("  Answered with the refund above.\n");
            if (!above.value())
                ++left;
            continue;
        }
        if (o.answer() == databases::OpenUnderCancelled::Answer::Refund) {
            // A paid line goes back to the patient as the refund window
            // gives one back, never by a memo.
            const databases::LineRefund plan = databases::planLineRefund(c, o);
            if (!plan.possible()) {
                std::printf("  Not refunded: %s.\n", qPrintable(plan.why));
                ++left;
                continue;
            }
            QStringList lines;
            for (const qint64 id : plan.lines)
                lines << QString::number(id);
            std::printf("  A refund advice of %s for %s on charge slip %s, receipt %s, gives it back at the cashier; the refund reverses bill "
                        "line(s) %s once and refunds request(s) %s%s.\n",
                        qPrintable(plan.amount.toDisplay()), qPrintable(plan.unitName()), qPrintable(o.refNum), qPrintable(o.orNumber),
                        qPrintable(lines.join(QStringLiteral(", "))), qPrintable(plan.requests.join(QStringLiteral(", "))),
                        plan.owed > Money()
                            ? qPrintable(QStringLiteral(", and pays out the %1 an older cancellation took off the bill without a refund")
                                             .arg(plan.owed.toDisplay()))
                            : "");
            const bool yes = confirmed("  Refund it?");
            bool written = false;
            if (yes) {
                const corrections::RefundOutcome done = corrections::refundListedPaidLine(c, o, plan, employee);
                written = done.ok();
                if (written) {
                    std::printf("  Refund advice %s of %s written under employee %s.\n", qPrintable(done.adviceNumber),
                                qPrintable(done.refunded.toDisplay()), qPrintable(employee));
                } else {
                    std::printf("  Not refunded: %s\n", qPrintable(done.error));
                    ++left;
                }
            }
            for (const qint64 id : plan.lines)
                if (id != o.lineId)
                    refundedAbove.insert(id, written);
            // What it pays out beyond what is billed is what the check lists
            // as owed for the unit: answered here too.
            for (const QString& r : plan.requests)
                owedAnsweredAbove.insert(r, written);
            continue;
        }
        const bool reversal = o.answer() == databases::OpenUnderCancelled::Answer::RefundReversal;
        const databases::LineCredit plan = reversal ? databases::planRefundReversal(c, o) : databases::planLineCredit(c, o);
        if (!plan.possible()) {
            std::printf("  Not credited: %s.\n", qPrintable(plan.why));
            ++left;
            continue;
        }
        // An older refund of part of the unit leaves the rest owed once the
        // line is off the bill: the same answer pays it, and says so here.
        // The unit's lines are reversed together (its exam's and its
        // reader's fee's), the rest paid with them.
        QList<databases::OpenUnderCancelled> unitLines{o};
        QList<databases::LineCredit> unitPlans{plan};
        Money rest;
        if (reversal) {
            for (const databases::OpenUnderCancelled& x : open)
                if (x.lineId != o.lineId && x.refNum == o.refNum && x.answer() == databases::OpenUnderCancelled::Answer::RefundReversal
                    && !refundedAbove.contains(x.lineId)
                    && std::any_of(x.requests.cbegin(), x.requests.cend(), [&](const QString& r) { return o.requests.contains(r); }))
                    if (const databases::LineCredit p = databases::planRefundReversal(c, x); p.possible()) {
                        unitLines << x;
                        unitPlans << p;
                    }
            rest = databases::owedAfterReversal(c, unitLines);
            if (rest <= Money()) {
                unitLines = {o};
                unitPlans = {plan};
            }
        }
        if (rest > Money()) {
            Money paid, given, off;
            QStringList others;
            for (qsizetype i = 0; i < unitLines.size(); ++i) {
                paid += unitLines.at(i).paid;
                given += unitLines.at(i).givenBack;
                off += unitPlans.at(i).amount;
                if (i > 0)
                    others << QStringLiteral("%1 (%2, line %3)").arg(unitLines.at(i).item, unitPlans.at(i).amount.toDisplay()).arg(unitLines.at(i).lineId);
            }
            std::printf("  Its refund was recorded but gave back only %s of the %s paid. The refund's reversal of %s%s on charge slip %s takes %s off "
                        "the bill, and a refund advice of %s, receipt %s, gives the rest back at the cashier.\n",
                        qPrintable(given.toDisplay()), qPrintable(paid.toDisplay()), qPrintable(o.item),
                        others.isEmpty() ? "" : qPrintable(QStringLiteral(" with %1").arg(others.join(QStringLiteral(", ")))), qPrintable(o.refNum),
                        qPrintable(off.toDisplay()), qPrintable(rest.toDisplay()), qPrintable(o.orNumber));
        } else if (reversal)
            std::printf("  Its refund was recorded: the money went back already. The refund's reversal of %s on charge slip %s takes %s off the "
                        "bill; no second refund advice.\n",
                        qPrintable(o.item), qPrintable(o.refNum), qPrintable(plan.amount.toDisplay()));
        else
            std::printf("  A credit memo of %lld unit(s) of %s on charge slip %s credits %s.\n", static_cast<long long>(plan.quantity),
                        qPrintable(o.item), qPrintable(o.refNum), qPrintable(plan.amount.toDisplay()));
        // The rest it pays is what the check lists as owed for the unit:
        // answered here, written or not, so the plan names its advice once.
        const auto restAnswered = [&](bool written) {
            if (rest > Money())
                for (const databases::OpenUnderCancelled& x : std::as_const(unitLines))
                    for (const QString& r : x.requests)
                        owedAnsweredAbove.insert(r, written);
        };
        if (!confirmed(reversal ? "  Reverse it?" : "  Credit it?")) {
            for (qsizetype i = 1; i < unitLines.size(); ++i)
                refundedAbove.insert(unitLines.at(i).lineId, false);
            restAnswered(false);
            continue;
        }
        if (rest > Money()) {
            const corrections::RefundOutcome done = corrections::reverseAndRefundRest(c, unitLines, unitPlans, rest, employee);
            restAnswered(done.ok());
            if (done.ok()) {
                std::printf("  Reversed as its refund, and refund advice %s of %s written, under employee %s.\n", qPrintable(done.adviceNumber),
                            qPrintable(done.refunded.toDisplay()), qPrintable(employee));
            } else {
                std::printf("  Not reversed: %s\n", qPrintable(done.error));
                ++left;
            }
            for (qsizetype i = 1; i < unitLines.size(); ++i)
                refundedAbove.insert(unitLines.at(i).lineId, done.ok());
            continue;
        }
        try {
            db::Transaction tx(c);
            if (const QString refusal = databases::clearanceRefusal(c, employee, QStringLiteral("a refund")); !refusal.isEmpty())
                throw db::DbError(refusal);
            const Money done = reversal ? databases::reverseRefundedLine(c, o, plan, employee) : databases::creditListedLine(c, o, plan, employee);
            LogUserUpdate(c, employee, QStringLiteral("%1 %2 %3 %4").arg(reversal ? QStringLiteral("REFUND REVERSAL") : QStringLiteral("CREDIT MEMO"),
                                                                       o.refNum, o.item, done.toDisplay()));
            tx.commit();
            if (reversal)
                std::printf("  Reversed %s as its refund under employee %s.\n", qPrintable(done.toDisplay()), qPrintable(employee));
            else
                std::printf("  Credited %s by a credit memo under employee %s.\n", qPrintable(done.toDisplay()), qPrintable(employee));
        } catch (const db::DbError& e) {
            std::printf("  Not %s: %s\n", reversal ? "reversed" : "credited", qPrintable(e.description()));
            ++left;
        }
    }
    // What a paid line cancelled without its refund owes is money to give
    // back, not a bill to credit: its refund is recorded as the cash refund
    // window records one (the advice the cashier pays on), with no second
    // reversal of its bill line.
    const QList<databases::PaidLineCancelled> owed = databases::paidLinesCancelledUnrefunded(c);
    for (const databases::PaidLineCancelled& o : owed) {
        if (ended) {
            ++left;
            continue;
        }
        if (const QString changed = databases::changedSinceShown(c, o); !changed.isEmpty()) {
            std::printf("%s\n  %s\n", qPrintable(o.describe()), qPrintable(changed));
            ++left;
            continue;
        }
        std::printf("%s\n", qPrintable(o.describe()));
        if (const auto above = std::find_if(o.requests.cbegin(), o.requests.cend(), [&](const QString& r) { return owedAnsweredAbove.contains(r); });
            above != o.requests.cend()) {
            std::printf("  Answered with the refund above.\n");
            if (!owedAnsweredAbove.value(*above))
                ++left;
            continue;
        }
        if (o.billed > Money())
            std::printf("  A refund advice of %s for %s on charge slip %s, receipt %s, gives it back at the cashier: the %s owed, and the %s still "
                        "billed under it, reversed as a refund.\n",
                        qPrintable((o.owed + o.billed).toDisplay()), qPrintable(o.unitName()), qPrintable(o.refNum), qPrintable(o.orNumber),
                        qPrintable(o.owed.toDisplay()), qPrintable(o.billed.toDisplay()));
        else
            std::printf("  A refund advice of %s for %s on charge slip %s, receipt %s, gives it back at the cashier.\n", qPrintable(o.owed.toDisplay()),
                        qPrintable(o.unitName()), qPrintable(o.refNum), qPrintable(o.orNumber));
        if (!confirmed("  Refund it?"))
            continue;
        const corrections::RefundOutcome done = corrections::refundCancelledPaidLine(c, o, employee);
        if (!done.ok()) {
            std::printf("  Not refunded: %s\n", qPrintable(done.error));
            ++left;
            continue;
        }
        std::printf("  Refund advice %s of %s written under employee %s.\n", qPrintable(done.adviceNumber), qPrintable(done.refunded.toDisplay()),
                    qPrintable(employee));
    }
    // A paid row of a unit given back whole that still reads as paid: no
    // money moves, the row is marked refunded.
    const QList<databases::PaidRowUnmarked> unmarked = databases::paidRowsLeftUnmarked(c);
    for (const databases::PaidRowUnmarked& u : unmarked) {
        if (ended) {
            ++left;
            continue;
        }
        std::printf("%s\n  Its money went back already: the row is marked refunded (\"F\"); nothing is paid out.\n", qPrintable(u.describe()));
        if (!confirmed("  Mark it?"))
            continue;
        if (const QString error = corrections::markGivenBackRow(c, u, employee); !error.isEmpty()) {
            std::printf("  Not marked: %s\n", qPrintable(error));
            ++left;
            continue;
        }
        std::printf("  Paid row %s marked refunded under employee %s.\n", qPrintable(QString::number(u.row.id)), qPrintable(employee));
    }
    if (open.isEmpty() && owed.isEmpty() && unmarked.isEmpty())
        std::printf("Nothing to credit: no money is billed for requests that are all cancelled or refunded.\n");
    // What is left is what the check lists now: a line another run or a
    // window answered meanwhile is no longer left.
    if (left == 0)
        return 0;
    return databases::billedUnderCancelledRequests(c).isEmpty() && databases::paidLinesCancelledUnrefunded(c).isEmpty()
                   && databases::paidRowsLeftUnmarked(c).isEmpty()
               ? 0
               : 3;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString cmd = args.value(1);
    installPasswordDecoder();
    databases::registerAllProcedures();
    const db::ConnectionSettings s = db::ConnectionSettings::configured();
    try {
        if (cmd == QLatin1String("demo") || (cmd == QLatin1String("init") && !databasesExist(s))) {
            db::ConnectionPtr c = db::Connection::open(s, db::OpenMode::Create);
            databases::createSchema(*c);
            databases::loadDemoData(*c);
            databases::loadDemoHistory(*c);
            databases::loadAnnualDemoHistory(*c);
            databases::loadDemoReceipts(*c);
            std::printf("Demo databases written to %s.\n", qPrintable(s.describe()));
            return 0;
        }
        if (cmd == QLatin1String("init") || cmd == QLatin1String("upgrade")) {
            db::ConnectionPtr c = db::Connection::open(s, db::OpenMode::Existing);
            const databases::Upgraded done = databases::upgradeDatabases(*c);
            if (cmd == QLatin1String("upgrade")) {
                if (done.linkedReversals > 0)
                    std::printf("%d reversal bill line(s) linked to the line they reverse.\n", done.linkedReversals);
                if (done.markedRefunds > 0)
                    std::printf("%d reversal bill line(s) marked as the refunds their refund records show.\n", done.markedRefunds);
                std::printf("Databases at %s are up to date.\n", qPrintable(s.describe()));
            }
            return 0;
        }
        if (cmd == QLatin1String("check")) {
            db::ConnectionPtr c = databases::openChecked(s);
            std::printf("Databases at %s fit this program.\n", qPrintable(s.describe()));
            bool sound = true;
            QStringList notes;
            const QList<db::IntegrityResult> results = db::checkIntegrity(*c, &notes);
            for (const QString& n : std::as_const(notes))
                std::printf("  Note: %s\n", qPrintable(n));
            for (const db::IntegrityResult& r : results) {
                if (r.problems.isEmpty()) {
                    std::printf("  %-12s ok\n", qPrintable(r.database));
                    continue;
                }
                sound = false;
                std::printf("  %-12s %lld problem(s)\n", qPrintable(r.database), static_cast<long long>(r.problems.size()));
                for (const QString& p : r.problems)
                    std::printf("      %s\n", qPrintable(p));
            }
            std::printf(sound ? "Integrity check: every database is sound.\n" : "Integrity check: problems found.\n");
            // A reversal that names no line is not counted against any charge.
            const QStringList unlinked = databases::unlinkedReversals(*c);
            if (!unlinked.isEmpty()) {
                std::printf("Reversal bill lines that name no charged line: %lld\n", static_cast<long long>(unlinked.size()));
                for (const QString& u : unlinked)
                    std::printf("      %s\n", qPrintable(u));
            }
            // An old refund whose line the refund records cannot point to is
            // counted as a cancellation.
            const QStringList undecided = databases::undecidedRefunds(*c);
            if (!undecided.isEmpty()) {
                std::printf("Reversal bill lines counted as cancellations that may be refunds: %lld\n", static_cast<long long>(undecided.size()));
                for (const QString& u : undecided)
                    std::printf("      %s\n", qPrintable(u));
            }
            // Money still billed for requests that are all taken back: a
            // billing clerk credits each line with a credit memo. Not damage
            // of the files, but a finding to act on: a status of its own.
            const QList<databases::OpenUnderCancelled> open = databases::billedUnderCancelledRequests(*c);
            if (!open.isEmpty()) {
                Money total;
                for (const databases::OpenUnderCancelled& o : open)
                    total += o.open;
                std::printf("Money still billed for requests that are all cancelled or refunded: %lld bill line(s), %s in all. "
                            "labadmin credit answers each: a credit memo; for a line paid on an official receipt a refund advice, or the "
                            "refund's reversal alone where its refund was recorded (see README, \"Money left billed under cancelled requests\").\n",
                            static_cast<long long>(open.size()), qPrintable(total.toDisplay()));
                for (const databases::OpenUnderCancelled& o : open)
                    std::printf("      %s\n", qPrintable(o.describe()));
            }
            const QList<databases::PaidLineCancelled> owed = databases::paidLinesCancelledUnrefunded(*c);
            printOwed(owed);
            const QList<databases::PaidRowUnmarked> unmarked = databases::paidRowsLeftUnmarked(*c);
            if (!unmarked.isEmpty()) {
                std::printf("Paid rows of units given back whole that still read as paid: %lld row(s). labadmin credit marks each refunded.\n",
                            static_cast<long long>(unmarked.size()));
                for (const databases::PaidRowUnmarked& u : unmarked)
                    std::printf("      %s\n", qPrintable(u.describe()));
            }
            std::printf("%s\n", qPrintable(moneyCheckScope()));
            return !sound ? 1 : !open.isEmpty() || !owed.isEmpty() || !unmarked.isEmpty() ? 3 : 0;
        }
        if (cmd == QLatin1String("credit")) {
            bool dryRun = false;
            QString employee;
            for (int i = 2; i < args.size(); ++i) {
                if (args.at(i) == QLatin1String("--dry-run"))
                    dryRun = true;
                else if (args.at(i) == QLatin1String("--employee") && i + 1 < args.size() && !args.at(i + 1).trimmed().isEmpty())
                    employee = args.at(++i).trimmed();
                else
                    return fail(QStringLiteral("credit takes --dry-run and --employee CODE, not \"%1\"").arg(args.at(i)));
            }
            // Money goes back only under an employee who may clear a refund,
            // checked as the cancellation and the refund check a supervisor.
            if (employee.isEmpty() && !dryRun)
                return fail(QStringLiteral("credit writes under the employee who gives the money back: give --employee CODE, the code of an "
                                           "active employee who may clear a refund. Nothing was written."));
            db::ConnectionPtr c = databases::openChecked(s);
            if (!employee.isEmpty())
                if (const QString refusal = databases::clearanceRefusal(*c, employee, QStringLiteral("a refund")); !refusal.isEmpty())
                    return fail(refusal + QStringLiteral(" credit writes only under an active employee who may clear a refund. Nothing was written."));
            ConsoleWaiter waiter;
            db::setStatementWaiter(&waiter);
            const int status = credit(*c, dryRun, employee);
            db::setStatementWaiter(nullptr);
            return status;
        }
    } catch (const db::DbError& e) {
        return fail(e.description());
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
    std::fprintf(stderr, "usage: labadmin demo|init|upgrade|check|credit [--dry-run] [--employee CODE]\n");
    return 2;
}
