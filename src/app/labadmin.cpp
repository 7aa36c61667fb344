// Administration of the laboratory databases from the command line:
//   labadmin demo      create the schema and write the demo hospital (wipes data)
//   labadmin init      create the demo databases unless they exist; upgrade them otherwise
//   labadmin upgrade   add what a newer program needs to existing databases
//   labadmin check     say whether the databases fit this program, run the
//                      integrity check of every database and list money still
//                      billed for requests that are all cancelled or refunded;
//                      ends 1 when a database is damaged (or cannot be used),
//                      3 when the files are sound but such money is listed
// The databases are the workstation's configured ones (see README).
#include "databases/billcheck.h"
#include "databases/billreversal.h"
#include "databases/databases.h"
#include "databases/upgrade.h"
#include "platform/db/integrity.h"
#include "platform/db/transaction.h"
#include "session/crypttext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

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
            for (const db::IntegrityResult& r : db::checkIntegrity(*c)) {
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
                            "Credit each with a credit memo (see README, \"Money left billed under cancelled requests\").\n",
                            static_cast<long long>(open.size()), qPrintable(total.toDisplay()));
                for (const databases::OpenUnderCancelled& o : open)
                    std::printf("      %s\n", qPrintable(o.describe()));
            }
            return !sound ? 1 : !open.isEmpty() ? 3 : 0;
        }
    } catch (const db::DbError& e) {
        return fail(e.description());
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
    std::fprintf(stderr, "usage: labadmin demo|init|upgrade|check\n");
    return 2;
}
