// The demo hospital's workstation logins and sayings of the day.
#include "databases/databases.h"

#include <QDate>

namespace lab::databases {

using namespace lab::db;

void loadMainWindowDemoData(Connection& c)
{
    // The laboratory's counter, and the blood bank's reception.
    c.execute(QStringLiteral("INSERT INTO Laboratory..tbLabUserLogin (WindowsUser, Reception, AllowWalkIn) VALUES ('labcounter', 'L', 1)"));
    c.execute(QStringLiteral("INSERT INTO Laboratory..tbLabUserLogin (WindowsUser, Reception, AllowWalkIn) VALUES ('bloodbank', 'B', 0)"));

    // A saying and a verse for every day of the year, drawn in turn from a
    // short list.
    struct Saying { const char* saying; const char* verse; };
    const Saying sayings[] = {
        {"A careful hand at the bench spares a patient a second needle.", "Whatever you do, work at it with all your heart."},
        {"Label first, then draw: the right tube for the right patient.", "Let all things be done decently and in order."},
        {"A result is only as good as the specimen behind it.", "The plans of the diligent lead to profit."},
        {"Check twice, release once.", "Be watchful, stand firm."},
        {"Clean benches, clear minds.", "Whatever is true, whatever is right, think about such things."},
        {"Every tube holds a person waiting for an answer.", "Bear one another's burdens."},
        {"Quality is never an accident.", "Do not grow weary in doing good."},
    };
    const int n = int(sizeof(sayings) / sizeof(sayings[0]));
    QDate d(2024, 1, 1);  // a leap year: every "MM/dd" once
    for (int i = 0; d.year() == 2024; ++i, d = d.addDays(1))
        c.execute(QStringLiteral("INSERT INTO Build_File..tbCosaying (mday, saying, verse) VALUES (?, ?, ?)"),
                  {d.toString(QStringLiteral("MM/dd")), QLatin1String(sayings[i % n].saying), QLatin1String(sayings[i % n].verse)});
}

} // namespace lab::databases
