// Charge-slip numbers drawn by many workstations at once, on PostgreSQL (the
// shared server; SQLite has one writer at a time by design).
//  - draw_8_vs_1: numbers drawn per second by eight connections together
//    over one connection alone. Each workstation alternates between its own
//    per-user series (a range of its own, as series are set up) and the plain
//    counter that all share; both schemes print "C…L", so every number is
//    reserved against the other scheme's. The median of five rounds, each
//    measuring one connection and then eight; the minimum and the load
//    average are printed beside it.
//  - draw_floor_8_vs_1 (RESULT): the same for the bare statements of a draw
//    (the counter's advance and the number's reservation, without the
//    checks), in the same rounds: how far eight connections at once can go
//    on this machine and server whatever the program does.
//  - draw_duplicates: numbers handed out twice in the whole run, counted
//    after it; must be 0.
#include "benchsupport.h"
#include "charging/posting/chargeslipnumbers.h"
#include "databases/databases.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

using namespace lab;

namespace {

constexpr int kWorkstations = 8;
constexpr int kDrawsEach = 1000;
constexpr int kRounds = 5;

QString employee(int w) { return QStringLiteral("B%1").arg(w); }

// The floor of a draw: the counter advanced and the number reserved by two
// statements prepared once, as the program's draw sends them but without
// the checks that no posting stands on the number.
class DrawFloor {
public:
    explicit DrawFloor(db::Connection& c)
        : m_plain(bench::preparedOnce(c, QStringLiteral("UPDATE LABORATORY..tbLabSlip SET ChargeSlip = ChargeSlip + 1 RETURNING ChargeSlip")))
        , m_series(bench::preparedOnce(
              c, QStringLiteral("UPDATE LABORATORY..tbChargeslip SET ChargeSlip = ChargeSlip + 1 WHERE EmployeeID = ? RETURNING ChargeSlip")))
        , m_reserve(bench::preparedOnce(c, QStringLiteral("INSERT INTO LABORATORY..tbLabNumberReservation (Number, Scheme, EmployeeCode, ReservedOn) "
                                                          "VALUES (?, ?, ?, getdate()) ON CONFLICT (Number) DO NOTHING")))
    {
    }
    QString draw(bool plain, const QString& employeeCode)
    {
        QSqlQuery& advance = plain ? m_plain : m_series;
        bench::runPrepared(advance, plain ? QVariantList{} : QVariantList{employeeCode});
        if (!advance.next())
            qFatal("the floor's counter has no row");
        const QString number = QStringLiteral("C%1L").arg(advance.value(0).toLongLong());
        advance.finish();
        bench::runPrepared(m_reserve, {number, plain ? QStringLiteral("COUNTER") : QStringLiteral("SERIES"), plain ? QString() : employeeCode});
        return number;
    }

private:
    QSqlQuery m_plain, m_series, m_reserve;
};

// Draws on `workstations` connections at once, through the program or by
// the floor; answers draws per second and adds every number handed out to
// `drawn`.
double drawsPerSecond(test::TestDatabase& db, int workstations, QStringList& drawn, bool floor = false)
{
    std::vector<QStringList> numbers(workstations);
    std::vector<QString> failures(workstations);
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    // A connection is used in the thread that opened it; the opening is
    // left out of the timing.
    auto work = [&](int w) {
        db::ConnectionPtr own = db.connect();
        std::unique_ptr<DrawFloor> bare = floor ? std::make_unique<DrawFloor>(*own) : nullptr;
        ++ready;
        while (!go.load())
            std::this_thread::yield();
        try {
            for (int i = 0; i < kDrawsEach; ++i) {
                if (bare)
                    numbers[w] << bare->draw(i % 2, employee(w));
                else
                    numbers[w] << (i % 2 ? posting::drawChargeSlipNumber(*own, posting::ChargeSlipScheme::PlainCounter)
                                         : posting::drawChargeSlipNumber(*own, posting::ChargeSlipScheme::PerUserSeries, employee(w)));
            }
        } catch (const db::DbError& e) {
            failures[w] = e.description();
        }
    };
    std::vector<std::thread> threads;
    for (int w = 0; w < workstations; ++w)
        threads.emplace_back(work, w);
    while (ready.load() < workstations)
        std::this_thread::yield();
    QElapsedTimer t;
    t.start();
    go = true;
    for (auto& th : threads)
        th.join();
    const double seconds = t.nsecsElapsed() / 1e9;
    for (int w = 0; w < workstations; ++w) {
        if (!failures[w].isEmpty())
            qFatal("a draw failed: %s", qPrintable(failures[w]));
        drawn << numbers[w];
    }
    return workstations * kDrawsEach / seconds;
}

} // namespace

int main(int argc, char** argv)
{
    test::initTestEnvironment();
    QCoreApplication app(argc, argv);
    databases::registerAllProcedures();
    if (test::testEngine() != db::Engine::PostgreSQL) {
        std::fprintf(stderr, "bench_numbering measures the shared server only; skipped on %s\n", qPrintable(test::engineName()));
        test::cleanupTestProcess();
        return 0;
    }
    {
        test::TestDatabase db;
        db::Connection& c = db.conn();
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabSlip (ChargeSlip, ChargeSlipIn) VALUES (1000000, 0)"));
        for (int w = 0; w < kWorkstations; ++w)
            c.execute(QStringLiteral("INSERT INTO LABORATORY..tbChargeslip (EmployeeID, ChargeSlip) VALUES (?, ?)"),
                      {employee(w), qint64(w + 2) * 1000000});
        QStringList drawn;
        drawsPerSecond(db, 1, drawn);  // warms the server and the statements up
        double one = 0, eight = 0;
        bench::RoundsFigure floorFigure;
        const bench::RoundsFigure figure = bench::measureRounds(kRounds, [&] {
            floorFigure.rounds.push_back(drawsPerSecond(db, kWorkstations, drawn, true) / drawsPerSecond(db, 1, drawn, true));
            const double alone = drawsPerSecond(db, 1, drawn);
            const double together = drawsPerSecond(db, kWorkstations, drawn);
            one += alone / kRounds;
            eight += together / kRounds;
            return together / alone;
        });

        QHash<QString, int> seen;
        for (const QString& n : drawn)
            ++seen[n];
        int duplicates = 0;
        for (int count : std::as_const(seen))
            duplicates += count - 1;
        const int reserved = c.scalar(QStringLiteral("SELECT COUNT(*) FROM LABORATORY..tbLabNumberReservation")).toInt();
        if (reserved != int(seen.size()))
            duplicates += std::abs(reserved - int(seen.size()));
        std::fprintf(stderr, "one connection: %.0f draws/s; %d connections: %.0f draws/s; %lld numbers, %d reserved\n", one,
                     kWorkstations, eight, static_cast<long long>(seen.size()), reserved);
        std::printf("RESULT draw_1 postgres %.0f draws/s\n", one);
        std::printf("RESULT draw_8 postgres %.0f draws/s\n", eight);
        std::printf("RESULT draw_duplicates postgres %d count\n", duplicates);
        std::fflush(stdout);
        bench::printRoundsFigure(QStringLiteral("draw_8_vs_1"), QStringLiteral("postgres"), figure);
        bench::printRoundsFigure(QStringLiteral("draw_floor_8_vs_1"), QStringLiteral("postgres"), floorFigure, bench::FigureLine::Result);
    }
    test::cleanupTestProcess();
    return 0;
}
