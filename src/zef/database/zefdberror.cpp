/*
 * Sorts database errors into kinds a caller can act on and turns them into text for the user. Kind
 * goes by the Firebird codes stored in the exception unless RefinedKind is set; ClassifyDBError
 * and IsRowHeldError extend it to exceptions of other classes. UserMessage reads the server's text
 * instead of the codes.
 */
#include "zefdberror.h"

#include <ibase.h>
#include <iberror.h>

namespace zef {

bool EzefFirebirdException::HasCode(intptr_t code) const
{
  for (intptr_t c : Codes)
    if (c == code)
      return true;
  return false;
}

TzefDBErrorKind EzefFirebirdException::Kind() const
{
  if (RefinedKind)
    return *RefinedKind;
  // The most specific code wins: a deadlock is reported together with an update conflict,
  // a lock conflict of a no-wait transaction together with "deadlock".
  if (HasCode(isc_lock_timeout))
    return TzefDBErrorKind::dekLockTimeout;
  if (HasCode(isc_lock_conflict))
    return TzefDBErrorKind::dekLockConflict;
  if (HasCode(isc_update_conflict))
    return TzefDBErrorKind::dekUpdateConflict;
  if (HasCode(isc_deadlock))
    return TzefDBErrorKind::dekDeadlock;
  // Firebird has one code for a violated primary or unique key constraint and another for a
  // duplicate in a plain unique index; the caller treats them alike.
  if (HasCode(isc_unique_key_violation) || HasCode(isc_no_dup))
    return TzefDBErrorKind::dekUniqueKey;
  if (HasCode(isc_foreign_key))
    return TzefDBErrorKind::dekForeignKey;
  if (HasCode(isc_except) || HasCode(isc_except2))
    return TzefDBErrorKind::dekUserException;
  if (HasCode(isc_network_error) || HasCode(isc_shutdown) || HasCode(isc_net_read_err) || HasCode(isc_net_write_err) ||
      HasCode(isc_conn_lost) || HasCode(isc_att_shutdown))
    return TzefDBErrorKind::dekConnectionLost;
  // An empty Codes list ends here too.
  return TzefDBErrorKind::dekOther;
}

QString EzefFirebirdException::UserMessage() const
{
  if (ExceptionName.compare(QStringLiteral("EXP_ORVENA_EXCEPTION"), Qt::CaseInsensitive) == 0) {
    // "exception N" / "-NAME" / the text, one or more lines / "-At procedure ..."
    const QStringList lines = Message().split(u'\n');
    QStringList text;
    bool inText = false;
    for (const QString &raw : lines) {
      // Example: the lines "exception 3", "-EXP_ORVENA_EXCEPTION", "-Order closed", "-At procedure
      // P" give "Order closed". The second line switches inText on and the fourth ends the loop.
      const QString line = raw.startsWith(u'-') ? raw.mid(1) : raw;
      if (inText) {
        if (line.startsWith(QStringLiteral("At procedure ")) || line.startsWith(QStringLiteral("At trigger ")) ||
            line.startsWith(QStringLiteral("At block")))
          break;
        text << line.trimmed();
      } else if (line.trimmed().compare(ExceptionName, Qt::CaseInsensitive) == 0) {
        inText = true;
      }
    }
    const QString joined = text.join(QStringLiteral("\r\n")).trimmed();
    if (!joined.isEmpty())
      return joined;
    // Reached when no line of the message holds the name, or nothing but blanks follows it.
    if (!ExceptionText.isEmpty())
      return ExceptionText;
  }
  return QStringLiteral("A művelet adatbázishiba miatt nem hajtható végre; a hiba részleteit a program naplója "
                        "tartalmazza.");
}

bool EzefFirebirdException::IsDeadlock() const { return Message().toUpper().contains(QStringLiteral("DEADLOCK")); }

TzefDBErrorKind ClassifyDBError(const std::exception &e)
{
  if (const auto *fb = dynamic_cast<const EzefFirebirdException *>(&e))
    return fb->Kind();
  return TzefDBErrorKind::dekOther;
}

bool IsRowHeldError(const std::exception &e)
{
  // An exception of another class classifies as dekOther and so gives false.
  const TzefDBErrorKind k = ClassifyDBError(e);
  return k == TzefDBErrorKind::dekLockConflict || k == TzefDBErrorKind::dekLockTimeout ||
         k == TzefDBErrorKind::dekDeadlock || k == TzefDBErrorKind::dekUpdateConflict;
}

} // namespace zef
