// The scheduler's Hungarian texts and the reminder's due-time text.
#include "zef/common/zefcontrolpacktexts.h"
#include "zef/ui/zefschedulertexts.h"

#include <gtest/gtest.h>

namespace {

TEST(StartPages_SchedulerTexts, PackTextsAnswerHungarian)
{
  // Keys are looked up with their ampersands in place, so "Save && Close" and "Save & Close" are
  // separate lookups that give the same Hungarian text, just as "Minute" and "Minutes" both give
  // "Perc".
  const std::pair<const char *, const char *> cases[] = {
    {"&New Event", "&Új esemény"},
    {"Untitled event", "Névtelen esemény"},
    {"Minute", "Perc"},
    {"Minutes", "Perc"},
    {"exception event", "megszakítása esetén"},
    {"Sho&w time as:", "Elfoglaltság:"},
    {"T&he", "A"},
    {"Save && Close", "Mentés és bezár"},
    {"Save & Close", "Mentés és bezár"},
    {"&Free", "&Felszabadít"},
    {"H", "F"},
    {"Q", "N"},
    {"%d Reminders", "%d Emlékeztető"},
    {"Due in", "Lejárat"},
    {"0 hours before start", "0 óra kezdésig"},
    {"All day", "Összes nap"},
    {"TRUE", "IGAZ"},
    // Field identifiers and the few untranslated messages keep the pack's own text.
    {"StartDate", "StartDate"},
    {"You must enter a valid number.", "You must enter a valid number."},
  };
  // EXPECT lets the loop go on after a mismatch, and the streamed English key tells which pair
  // failed.
  for (const auto &[english, hungarian] : cases)
    EXPECT_EQ(zef::SchedulerText(english), QString::fromUtf8(hungarian)) << english;
}

TEST(StartPages_SchedulerTexts, LaterReplacementOverwrites)
{
  // The pack goes in first, so that the Replace below is the later write.
  zef::ApplySchedulerTexts();
  // The table's key is "scheduler|" plus the English text, while SchedulerText is asked without
  // that prefix.
  zef::TzefResourceStrings::Replace(QStringLiteral("scheduler|Busy"), QStringLiteral("Elfoglalt"));
  EXPECT_EQ(zef::SchedulerText("Busy"), QStringLiteral("Elfoglalt"));
  // Replace is static and the end of the test does not undo it, so the last step writes "Foglalt"
  // for later tests.
  zef::TzefResourceStrings::Replace(QStringLiteral("scheduler|Busy"), QStringLiteral("Foglalt"));
}

TEST(StartPages_SchedulerTexts, DueTimeByKindUnitAndCount)
{
  using K = zef::TzefDueTimeKind;
  using U = zef::TzefDueTimeUnit;
  // The noun's ending depends on the kind: three days overdue is "3 napja", two days ahead is "2
  // nap".
  const std::tuple<K, U, int, const char *> cases[] = {
    {K::dtkNow, U::dteMinute, 0, "Now"},
    {K::dtkOverdue, U::dteMinute, 5, "5 perce lejárt"},
    {K::dtkOverdue, U::dteHour, 2, "2 órája lejárt"},
    {K::dtkOverdue, U::dteDay, 3, "3 napja lejárt"},
    {K::dtkOverdue, U::dteWeek, 1, "1 hete lejárt"},
    {K::dtkActual, U::dteMinute, 15, "15 perc múlva"},
    {K::dtkActual, U::dteDay, 2, "2 nap múlva"},
  };
  for (const auto &[kind, unit, count, text] : cases)
    EXPECT_EQ(zef::SchedulerDueTimeText(kind, unit, count), QString::fromUtf8(text)) << text;
}

} // namespace
