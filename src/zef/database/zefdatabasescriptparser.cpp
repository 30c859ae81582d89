/*
 * Cuts a script into commands at the current separator, ignoring separators inside quotes and
 * comments, and carries them out through an IzefScriptTarget. Execute sends the text through
 * RunPass twice, and HandleCommand tells the passes apart by FState: it only counts in the first
 * and acts in the second. SET commands change the separator and the version being searched for
 * while a pass runs, so Execute restores both between the passes. A database controller must be
 * set before a script is executed.
 */
#include "zefdatabasescriptparser.h"

#include "scripttext.h"
#include "zef/common/zefexception.h"

#include <QFile>

namespace zef {

using namespace scripttext;

IzefScriptTarget &TzefDatabaseScriptParser::Target() const
{
  if (!FTarget)
    ZEF_RAISE(EZEFException, QStringLiteral("The script parser has no database controller"));
  return *FTarget;
}

// An empty token matches nowhere. Otherwise the scanning loops would find it at every position and
// advance by zero characters, without end.
bool TzefDatabaseScriptParser::Matches(const QString &AText, qsizetype APos, const QString &AToken) const
{
  if (AToken.isEmpty() || APos + AToken.size() > AText.size())
    return false;
  return QStringView(AText).mid(APos, AToken.size()).compare(AToken, Qt::CaseInsensitive) == 0;
}

// Follows the same quote and comment rules as RunPass, so comment marks inside a quoted text stay.
// The line break that ends a line comment is removed with it.
QString TzefDatabaseScriptParser::CommentlessCommand(const QString &ACommand) const
{
  QString out;
  out.reserve(ACommand.size());
  bool inQuote = false, inBlock = false, inLine = false;
  QChar quote;
  qsizetype i = 0;
  const qsizetype n = ACommand.size();
  while (i < n) {
    const QChar c = ACommand[i];
    if (inQuote) {
      out += c;
      if (c == quote)
        inQuote = false;
      ++i;
    } else if (inBlock) {
      if (Matches(ACommand, i, FCommentEnd)) {
        inBlock = false;
        i += FCommentEnd.size();
      } else {
        ++i;
      }
    } else if (inLine) {
      if (c == u'\n')
        inLine = false;
      ++i;
    } else if (c == u'\'' || c == u'"') {
      inQuote = true;
      quote = c;
      out += c;
      ++i;
    } else if (Matches(ACommand, i, FCommentBegin)) {
      inBlock = true;
      i += FCommentBegin.size();
    } else if (Matches(ACommand, i, FLineComment)) {
      inLine = true;
      i += FLineComment.size();
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

// Words are numbered from 1, so index 2 of "SET TERM ^" is TERM.
QString TzefDatabaseScriptParser::GetCommandParam(const QString &ACommand, int AIndex)
{
  return GetToken(RemoveLineBreaks(ACommand), u' ', AIndex);
}

int TzefDatabaseScriptParser::GetCommandParamCount(const QString &ACommand)
{
  const QString s = RemoveLineBreaks(ACommand);
  int runs = 0;
  // Only the first blank of a run counts, so "SET TERM  ^" has two runs and gives 3. An empty
  // command gives 1.
  for (qsizetype i = 0; i < s.size(); ++i)
    if (s[i] == u' ' && (i == 0 || s[i - 1] != u' '))
      ++runs;
  return runs + 1;
}

QStringList TzefDatabaseScriptParser::ToolParams(const QString &ACommand, int AFirstWord)
{
  // Runs of blanks count as one separator here, so a doubled blank loses no word.
  QStringList words = RemoveLineBreaks(ACommand).split(u' ', Qt::SkipEmptyParts);
  // AFirstWord counts from 1: a value of 2 drops CREATE and passes on DATABASE and what follows,
  // while 1 keeps the whole command.
  return words.mid(AFirstWord - 1);
}

void TzefDatabaseScriptParser::Execute(const QString &AScript)
{
  if (FState == TzefParserState::psExecute) {
    // Both values change while counting: SET TERM replaces the separator and a matching SET
    // INTERNALVERSION clears the version. Without restoring them the second pass would start in
    // the state where the first one ended.
    const QString savedVersion = FInternalVersion;
    const QString startSeparator = FCommandSeparator;
    FState = TzefParserState::psPrepare;
    FCommandCount = 0;
    try {
      RunPass(AScript);
    } catch (...) {
      FState = TzefParserState::psExecute;
      FInternalVersion = savedVersion;
      FCommandSeparator = startSeparator;
      throw;
    }
    // Taken over here because the executing pass resets FCounter to zero and uses it as the
    // running index for the events.
    FCommandCount = FCounter;
    FState = TzefParserState::psExecute;
    FInternalVersion = savedVersion;
    // The executing pass reads the script from the terminator it started with, also
    // when the script does not switch back at its end.
    FCommandSeparator = startSeparator;
  }

  IzefScriptTarget &target = Target();
  FCurrentCommand.clear();
  // A script that creates or connects its database itself may start without a connection; the
  // handlers of those commands then start the transaction.
  if (target.IsConnectionActive())
    target.StartTransaction();
  try {
    RunPass(AScript);
    // Asked again, since the commands may have opened or closed the connection in the meantime.
    if (target.IsConnectionActive() && FAutoCommitOnEnd)
      target.CommitTransaction(true);
  } catch (...) {
    try {
      if (target.IsConnectionActive())
        target.RollbackTransaction(true);
    } catch (...) {
      // The failure of the script is what the caller needs to see.
    }
    throw;
  }
}

void TzefDatabaseScriptParser::Execute(QIODevice &AStream)
{
  if (!AStream.isSequential())
    AStream.seek(0);
  Execute(AnsiToString(AStream.readAll()));
}

void TzefDatabaseScriptParser::ExecuteFile(const QString &AFileName)
{
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly))
    ZEF_RAISE(EZEFException, QStringLiteral("Cannot open file \"%1\". %2").arg(AFileName, file.errorString()));
  Execute(file);
}

// Comments stay in the collected text, because statements are sent as written. A doubled quote
// inside a quoted text needs no special case: the first one closes the quote and the second
// reopens it at once.
void TzefDatabaseScriptParser::RunPass(const QString &AScript)
{
  FCounter = 0;
  QString current;
  bool inQuote = false, inBlock = false, inLine = false;
  QChar quote;
  qsizetype i = 0;
  const qsizetype n = AScript.size();
  while (i < n) {
    const QChar c = AScript[i];
    if (inQuote) {
      current += c;
      if (c == quote)
        inQuote = false;
      ++i;
    } else if (inBlock) {
      if (Matches(AScript, i, FCommentEnd)) {
        current += QStringView(AScript).mid(i, FCommentEnd.size());
        i += FCommentEnd.size();
        inBlock = false;
      } else {
        current += c;
        ++i;
      }
    } else if (inLine) {
      current += c;
      if (c == u'\n')
        inLine = false;
      ++i;
    } else if (c == u'\'' || c == u'"') {
      inQuote = true;
      quote = c;
      current += c;
      ++i;
    } else if (Matches(AScript, i, FCommentBegin)) {
      current += QStringView(AScript).mid(i, FCommentBegin.size());
      i += FCommentBegin.size();
      inBlock = true;
    } else if (Matches(AScript, i, FLineComment)) {
      current += QStringView(AScript).mid(i, FLineComment.size());
      i += FLineComment.size();
      inLine = true;
    } else if (Matches(AScript, i, FCommandSeparator)) {
      // The position moves on before the command is handled, as the command may change the
      // separator. After "SET TERM ^^ ;" the step must be the 1 character of the old separator,
      // not the 2 of the new one.
      i += FCommandSeparator.size();
      HandleCommand(current);
      current.clear();
    } else {
      current += c;
      ++i;
    }
  }
  // The last command needs no separator after it; an empty rest is dropped by HandleCommand.
  HandleCommand(current);
}

// Works with two forms of the command: the one without comments decides what it is, and the
// trimmed original goes to the events and to DoExecuteSQL. A command made up of comments alone is
// neither counted nor executed.
void TzefDatabaseScriptParser::HandleCommand(const QString &ACommand)
{
  const QString command = TrimBlanks(TrimLineBreaks(ACommand));
  if (command.isEmpty())
    return;
  const QString plain = TrimBlanks(TrimLineBreaks(CommentlessCommand(command)));
  if (plain.isEmpty())
    return;
  bool execute = true;
  const QString upper = plain.toUpper();
  const QString word1 = GetCommandParam(upper, 1);
  // SET is handled before the test below, because while a version is being searched for only SET
  // INTERNALVERSION can end the skipping, and SET TERM must keep working for the text to be cut
  // correctly. A SET command that its handler does not know leaves execute true and goes on as a
  // statement.
  if (word1 == u"SET")
    DoSetCommand(plain, execute);
  if (!FInternalVersion.isEmpty() || !execute)
    return;

  ++FCounter;
  // Counting ends here, so the first pass sends no statements and raises no events.
  if (FState == TzefParserState::psPrepare)
    return;

  FCurrentCommand = command;
  if (OnBeforeCommand)
    OnBeforeCommand(this, command, FCounter);
  const QString word2 = GetCommandParam(upper, 2);
  if (word1 == u"CREATE" && word2 == u"DATABASE")
    DoCreateDatabase(plain, execute);
  else if (word1 == u"DROP" && word2 == u"DATABASE")
    DoDropDatabase(plain, execute);
  else if (word1 == u"CONNECT")
    DoConnect(plain, execute);
  else if (word1 == u"COMMIT")
    DoCommit(plain, execute);
  if (execute)
    DoExecuteSQL(command);
  if (OnAfterCommand)
    OnAfterCommand(this, command, FCounter);
}

void TzefDatabaseScriptParser::DoExecuteSQL(const QString &ACommand)
{
  Target().DirectExecSQL(ACommand);
}

void TzefDatabaseScriptParser::DoSetCommand(const QString &ACommand, bool &AExecute)
{
  const QString word2 = GetCommandParam(ACommand, 2).toUpper();
  if (word2 == u"INTERNALVERSION") {
    // Clearing the version ends the skipping. With "1.2" searched for, the commands before SET
    // INTERNALVERSION '1.2' are passed over and those after it run; a marker for another version
    // changes nothing.
    if (!FInternalVersion.isEmpty() && RemoveQuotes(GetCommandParam(ACommand, 3)) == FInternalVersion)
      FInternalVersion.clear();
    AExecute = false;
  } else if (word2 == u"TERM") {
    FCommandSeparator = GetCommandParam(ACommand, 3);
    AExecute = false;
  } else if (word2 == u"NAMES") {
    IzefScriptTarget &target = Target();
    // The character set is changed with the connection closed, and the connection is reopened only
    // if it was open before.
    const bool wasActive = target.IsConnectionActive();
    target.SetConnectionActive(false);
    target.SetConnectionParam(QStringLiteral("CHARSET"), GetCommandParam(ACommand, 3));
    target.SetConnectionActive(wasActive);
    AExecute = false;
  }
}

void TzefDatabaseScriptParser::DoCreateDatabase(const QString &ACommand, bool &AExecute)
{
  IzefScriptTarget &target = Target();
  target.CreateDatabase(ToolParams(ACommand, 2));
  // Execute starts a transaction only on a connection that was already open, so the one that comes
  // with the new database gets its own here.
  if (target.IsConnectionActive())
    target.StartTransaction();
  AExecute = false;
}

void TzefDatabaseScriptParser::DoDropDatabase(const QString &ACommand, bool &AExecute)
{
  Target().DropDatabase(ToolParams(ACommand, 2));
  AExecute = false;
}

void TzefDatabaseScriptParser::DoConnect(const QString &ACommand, bool &AExecute)
{
  IzefScriptTarget &target = Target();
  target.ConnectDatabase(ToolParams(ACommand, 1));
  // As after creating a database, the statements that follow need a transaction on the new
  // connection.
  if (target.IsConnectionActive())
    target.StartTransaction();
  AExecute = false;
}

void TzefDatabaseScriptParser::DoCommit(const QString &, bool &AExecute)
{
  // Passes false, where the closing commit in Execute passes true.
  Target().CommitTransaction(false);
  AExecute = false;
}

} // namespace zef
