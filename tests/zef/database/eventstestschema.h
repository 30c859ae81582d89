#pragma once

// The database of the change-event and record-cache tests: the fixture's database (the
// program's schema, with ORVENA_EVENTS, its generator and the chart of accounts) and a few
// tables of the tests' own.
#include <QString>

namespace orvena::test {

inline QString EventsTestSchema()
{
  // The fixture brings the program's own schema (event table and its generator included).
  return QStringLiteral(R"SQL(
create table ZEF_REFRESHTEST (ID integer not null primary key, NEV varchar(40));
create table ORVENA_EVENTS64 (EVENT_ID bigint not null primary key, SENDER_ID varchar(38) not null,
  EVENTNAME varchar(100) not null);
create sequence GEN_EVENT64_ID;
create table ZEF_CACHETEST (ID integer not null primary key, KOD varchar(10), NEV varchar(40),
  OSSZEG numeric(15,4), MEGJ varchar(40));
)SQL");
}

} // namespace orvena::test
