/*
 * Cuts URL text apart by searching for "://", "@" and the delimiters, without decoding or
 * validating it. ExtractHost and ExtractFilePath first call RemoveUserNameAndPassword, so that a
 * name or password is not taken for the host. ExtractUserName and ExtractPassword both rest on
 * ExtractUserNameAnsPassword and return one half of its result.
 */
#include "zefurl.h"

namespace zef {

namespace {

bool isDelimiter(QChar c)
{
  return c == u'/' || c == u'\\' || c == u'?';
}

qsizetype lastDelimiter(const QString &s)
{
  for (qsizetype i = s.size() - 1; i >= 0; --i)
    if (isDelimiter(s[i]))
      return i;
  return -1;
}

qsizetype firstDelimiter(const QString &s)
{
  for (qsizetype i = 0; i < s.size(); ++i)
    if (isDelimiter(s[i]))
      return i;
  return -1;
}

QString afterScheme(const QString &s)
{
  const qsizetype p = s.indexOf(QStringLiteral("://"));
  return p < 0 ? s : s.mid(p + 3);
}

} // namespace

QString TzefUrl::ExtractFileName(const QString &AUrl)
{
  const qsizetype p = lastDelimiter(AUrl);
  return p < 0 ? AUrl : AUrl.mid(p + 1);
}

QString TzefUrl::ExtractFilePath(const QString &AUrl, bool AKeepHost)
{
  QString s = RemoveUserNameAndPassword(AUrl);
  if (!AKeepHost) {
    s = afterScheme(s);
    const qsizetype p = firstDelimiter(s);
    s = p < 0 ? QString() : s.mid(p + 1);
  }
  qsizetype cut = s.lastIndexOf(u'/');
  if (cut < 0)
    cut = s.lastIndexOf(u'\\');
  if (cut < 0)
    cut = s.lastIndexOf(u'?');
  if (cut <= 0)
    return QString();
  if (s[cut - 1] == u'/' || s[cut - 1] == u'\\')
    return QString();
  return s.left(cut);
}

QString TzefUrl::ExtractHost(const QString &AUrl)
{
  QString s = afterScheme(RemoveUserNameAndPassword(AUrl));
  const qsizetype p = firstDelimiter(s);
  if (p >= 0)
    s = s.left(p);
  // A name without a dot, such as "localhost", counts as no host. A port stays, as in "a.b:80".
  return s.contains(u'.') ? s : QString();
}

QString TzefUrl::ExtractProtocol(const QString &AUrl)
{
  const qsizetype p = AUrl.indexOf(QStringLiteral("://"));
  if (p < 0)
    return QString();
  QString proto = AUrl.left(p);
  const qsizetype at = proto.indexOf(u'@');
  if (at >= 0)
    proto = proto.mid(at + 1);
  return proto;
}

void TzefUrl::ExtractUserNameAnsPassword(const QString &AUrl, QString &AUserName, QString &APassword)
{
  AUserName.clear();
  APassword.clear();
  const qsizetype at = AUrl.indexOf(u'@');
  if (at < 0)
    return;
  const QString info = afterScheme(AUrl.left(at));
  // The first colon splits, so "bob:x:y" gives the password "x:y".
  const qsizetype colon = info.indexOf(u':');
  if (colon < 0) {
    AUserName = info;
  } else {
    AUserName = info.left(colon);
    APassword = info.mid(colon + 1);
  }
}

QString TzefUrl::ExtractUserName(const QString &AUrl)
{
  QString u, p;
  ExtractUserNameAnsPassword(AUrl, u, p);
  return u;
}

QString TzefUrl::ExtractPassword(const QString &AUrl)
{
  QString u, p;
  ExtractUserNameAnsPassword(AUrl, u, p);
  return p;
}

QString TzefUrl::RemoveUserNameAndPassword(const QString &AUrl)
{
  const qsizetype at = AUrl.indexOf(u'@');
  if (at < 0)
    return AUrl;
  const qsizetype scheme = AUrl.indexOf(QStringLiteral("://"));
  const qsizetype from = (scheme >= 0 && scheme < at) ? scheme + 3 : 0;
  QString s = AUrl;
  s.remove(from, at - from + 1);
  return s;
}

QString TzefUrl::ReplaceUserNameAndPassword(const QString &AUrl, const QString &AUserName, const QString &APassword)
{
  // An empty name leaves the URL as it is, including user info already in it.
  if (AUserName.isEmpty())
    return AUrl;
  QString s = RemoveUserNameAndPassword(AUrl);
  QString info = AUserName;
  if (!APassword.isEmpty())
    info += u':' + APassword;
  info += u'@';
  const qsizetype scheme = s.indexOf(QStringLiteral("://"));
  s.insert(scheme >= 0 ? scheme + 3 : 0, info);
  return s;
}

} // namespace zef
