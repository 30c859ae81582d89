/*
 * Looks up a company on a registry web site and turns the HTML into plain strings. A search by
 * name or tax number goes through SearchList, which takes a registry number from the list page and
 * passes it to SetSearchRegNo. That method loads the company's own page and reads it section by
 * section with ReadCard and ReadList. All steps share FParser, so tag pointers are good only until
 * its next Clear. The requests run inside the setters, which therefore wait for the network and
 * can raise.
 */
#include "nemzeticegtar.h"

#include "registers/registerservicesettings.h"
#include "zef/ui/soaphttpclient.h"

#include "zef/ui/zefhtmlparser.h"

#include <QMap>
#include <QUrl>

using zef::TzefHTMLTag;

namespace {

const QByteArray kUserAgent = "Mozilla/5.0 (Windows NT 10.0; WOW64; rv:48.0) Gecko/20100101 Firefox/48.0";

// Tags that are not text count as blank too, so a caller that skips blanks is left with real text.
bool isBlankText(const TzefHTMLTag *ATag) { return !ATag->IsText || ATag->TagSource.trimmed().isEmpty(); }

bool closes(const TzefHTMLTag *ATag, const char *AName)
{
  return ATag->IsClosingTag && ATag->Name.compare(QLatin1String(AName), Qt::CaseInsensitive) == 0;
}

// "name=value" lines read by name without regard to case.
QString valueOf(const QMap<QString, QString> &AValues, const char *AName)
{
  // The keys are stored in upper case, so the name is raised to match. A missing key gives an
  // empty string.
  return AValues.value(QString::fromUtf8(AName).toUpper()).trimmed();
}

// Splits at the first "=": "Eu= 2" is stored under "EU" as " 2", and valueOf trims the value
// later. A line without "=" or starting with it is dropped, and a repeated name overwrites the
// earlier value.
void addLine(QMap<QString, QString> &AValues, const QString &ALine)
{
  const qsizetype eq = ALine.indexOf(u'=');
  if (eq > 0)
    AValues.insert(ALine.left(eq).trimmed().toUpper(), ALine.mid(eq + 1));
}

// The text that follows a tag (the first non-blank text node after it).
QString textAfter(TzefHTMLTag *ATag)
{
  // The walk follows NextTag to the end of the page, so the text found may lie outside the element
  // itself. A null tag or no further text gives an empty string.
  for (TzefHTMLTag *t = ATag ? ATag->NextTag : nullptr; t; t = t->NextTag)
    if (!isBlankText(t))
      return t->TagSource.trimmed();
  return QString();
}

} // namespace

TNemzetiCegtar::TNemzetiCegtar() : FParser(std::make_unique<zef::TzefHTMLParser>())
{
  // The loops in ReadCard and ReadList stop at a closing tag, so without these they would run on
  // to the end of the page.
  FParser->IncludeClosingTags = true;
  FParser->ParseMethod = zef::TzefHTMLParseMethod::pmAll;
}

TNemzetiCegtar::~TNemzetiCegtar() = default;

// The lookup has already run when the object is returned, and an exception from it reaches the
// caller. An empty number equals the initial value, so no request is made.
std::unique_ptr<TNemzetiCegtar> TNemzetiCegtar::CreateFromCjsz(const QString &ARegNo)
{
  auto c = std::make_unique<TNemzetiCegtar>();
  c->SetSearchRegNo(ARegNo);
  return c;
}

std::unique_ptr<TNemzetiCegtar> TNemzetiCegtar::CreateFromName(const QString &AName)
{
  auto c = std::make_unique<TNemzetiCegtar>();
  c->SetSearchName(AName);
  return c;
}

std::unique_ptr<TNemzetiCegtar> TNemzetiCegtar::CreateFromTaxNo(const QString &ATaxNo)
{
  auto c = std::make_unique<TNemzetiCegtar>();
  c->SetSearchTaxNo(ATaxNo);
  return c;
}

QString TNemzetiCegtar::FetchPage(const QString &APath)
{
  const TRegisterServiceSettings &s = TRegisterServiceSettings::Instance();
  THttpPost post;
  // The path's values come URL-encoded.
  post.Url = s.CegtarUrl + APath;
  post.UserAgent = kUserAgent;
  post.FollowRedirects = true;
  // The TLS 1.2 minimum is asked for only when the configured address is an https one.
  post.MinTls12 = post.Url.startsWith(QLatin1String("https:"), Qt::CaseInsensitive);
  post.TimeoutSeconds = s.TimeoutSeconds;
  post.Headers = {QByteArray("Content-Type: application/x-www-form-urlencoded")};
  long status = 0;
  const QByteArray body = post.Perform(status);
  // Any status other than 200 raises, so the parser is not given an error page.
  if (status != 200)
    ZEF_RAISE(ESoapTransportError, QStringLiteral("HTTP hiba: %1").arg(status));
  return QString::fromUtf8(body).remove(u'&');
}

void TNemzetiCegtar::SetSearchName(const QString &AValue)
{
  // Setting the same name again keeps the present results and sends no request.
  if (AValue == FSearchName)
    return;
  FSearchName = AValue;
  // The encoding works on UTF-8 bytes: "Kő Kft" becomes "K%C5%91%20Kft". The result is pure ASCII,
  // so fromLatin1 loses nothing.
  SearchList(QStringLiteral("cname=") + QString::fromLatin1(QUrl::toPercentEncoding(AValue)));
}

void TNemzetiCegtar::SetSearchTaxNo(const QString &AValue)
{
  if (AValue == FSearchTaxNo)
    return;
  FSearchTaxNo = AValue;
  SearchList(QStringLiteral("taxno=") + QString::fromLatin1(QUrl::toPercentEncoding(AValue)));
}

void TNemzetiCegtar::SearchList(const QString &AQuery)
{
  FParser->Clear();
  FParser->Parse(FetchPage(QStringLiteral("/nemzeticegtar/lista?") + AQuery));
  QString regNo;
  // A single tag is selected, so one company is taken even if the list holds several.
  if (TzefHTMLTag *t =
          FParser->SelectSingleTag(QStringLiteral("ul[id=ceglista]/li[class= paros]/span[class=cegadat]/span[class=cjsz]"))) {
    regNo = t->Text();
    // Drops a label before the number: "Szám: 01 09" becomes " 01 09", then "0109" once the spaces
    // are removed. Text without a colon is kept whole.
    const qsizetype colon = regNo.indexOf(u':');
    if (colon >= 0)
      regNo = regNo.mid(colon + 1);
    regNo.remove(u' ');
    regNo = regNo.trimmed();
  }
  FParser->Clear();
  // regNo is a copy, so it survives the Clear. If nothing was found it is empty, and
  // SetSearchRegNo then clears an earlier company's results without loading a page.
  SetSearchRegNo(regNo);
}

void TNemzetiCegtar::ClearResults()
{
  // Every public result string is listed here. A new one must be added, or it would keep the
  // previous company's value.
  for (QString *p : {&ShortName, &FullName, &Address, &Founded, &TaxNo, &MainActivity, &Procurement, &EUTender,
                     &OtherPositive, &OperativeNegInformation, &ClosedNegInformation, &SingleNegInformation,
                     &InCorporation, &Proposal})
    p->clear();
}

void TNemzetiCegtar::SetSearchRegNo(const QString &AValue)
{
  if (AValue == FSearchRegNo)
    return;
  FSearchRegNo = AValue;
  // Cleared before the request, so a fetch that raises leaves empty fields and not those of the
  // previous company.
  ClearResults();
  if (AValue.isEmpty())
    return;
  FParser->Clear();
  FParser->Parse(FetchPage(QStringLiteral("/nemzeticegtar/cegadat/") + QString::fromLatin1(QUrl::toPercentEncoding(AValue)) + u'/'));
  // Each section is searched from where the previous one ended; a missing one stays empty.
  TzefHTMLTag *at = ReadCard(nullptr);
  at = ReadList(at, QStringLiteral("poz"), true);
  at = ReadList(at, QStringLiteral("neg"), false);
  // at is still null if none of the earlier sections was found; the search then starts from the
  // whole page.
  TzefHTMLTag *plus = at ? at->SelectSingleTag(QStringLiteral("div[id=pluscont]/h3/ul/li"))
                         : FParser->SelectSingleTag(QStringLiteral("div[id=pluscont]/h3/ul/li"));
  if (plus) {
    const QString t = textAfter(plus).replace(u':', u'=');
    if (!t.isEmpty())
      InCorporation = t;
    at = plus;
  }
  TzefHTMLTag *prop = at ? at->SelectSingleTag(QStringLiteral("h3/div")) : FParser->SelectSingleTag(QStringLiteral("h3/div"));
  if (prop) {
    const QString t = textAfter(prop).replace(u':', u'=');
    if (!t.isEmpty())
      Proposal = t;
  }
  // Frees the tags, so at, plus and prop must not be used beyond this point; the results are
  // copies.
  FParser->Clear();
}

// Reads name and value pairs from the card and returns where the next search should start. If
// there is no card it hands AFrom back, so the caller's position is not lost.
TzefHTMLTag *TNemzetiCegtar::ReadCard(TzefHTMLTag *AFrom)
{
  TzefHTMLTag *card = AFrom ? AFrom->SelectSingleTag(QStringLiteral("dl[class=vcard]"))
                            : FParser->SelectSingleTag(QStringLiteral("dl[class=vcard]"));
  if (!card)
    return AFrom;
  QMap<QString, QString> values;
  QString name;
  bool wantName = false;
  TzefHTMLTag *t = card->NextTag ? card->NextTag->NextTag : nullptr;
  for (; t && !closes(t, "dl"); t = t->NextTag) {
    if (!t->IsText) {
      // A tag whose class starts with "adatnev", in any case, announces that the next non-blank
      // text is a name.
      if (!t->IsClosingTag && t->AttributeValue(QStringLiteral("class")).toUpper().startsWith(QLatin1String("ADATNEV")))
        wantName = true;
      continue;
    }
    if (isBlankText(t))
      continue;
    // Two steps per pair: with "Székhely" after a name tag and then "Budapest", the first text
    // sets name and the second is stored under "SZÉKHELY". Clearing name afterwards means further
    // text is ignored until the next name tag.
    if (wantName) {
      name = t->TagSource.trimmed();
      wantName = false;
    } else if (!name.isEmpty()) {
      values.insert(name.toUpper(), t->TagSource.trimmed());
      name.clear();
    }
  }
  ShortName = valueOf(values, "RÖVIDÍTETT NÉV");
  FullName = valueOf(values, "TELJES NÉV");
  Address = valueOf(values, "SZÉKHELY");
  Founded = valueOf(values, "ALAPÍTÁS ÉVE");
  TaxNo = valueOf(values, "ADÓSZÁM");
  MainActivity = valueOf(values, "FŐTEVÉKENYSÉG");
  // Normally the closing dl tag; if the page ends without one, the card itself.
  return t ? t : card;
}

// Reads one information list, where each non-blank text node is a "name: value" line, and returns
// the position for the next search as ReadCard does.
TzefHTMLTag *TNemzetiCegtar::ReadList(TzefHTMLTag *AFrom, const QString &AClass, bool APositive)
{
  const QString path = QStringLiteral("ul[class=%1]").arg(AClass);
  TzefHTMLTag *list = AFrom ? AFrom->SelectSingleTag(path) : FParser->SelectSingleTag(path);
  if (!list)
    return AFrom;
  QMap<QString, QString> values;
  TzefHTMLTag *t = list->NextTag;
  for (; t && !closes(t, "ul"); t = t->NextTag)
    if (!isBlankText(t))
      addLine(values, t->TagSource.trimmed().replace(u':', u'='));
  // APositive chooses which three fields are written; the other three are left untouched.
  if (APositive) {
    Procurement = valueOf(values, "KÖZBESZERZÉST NYERT");
    EUTender = valueOf(values, "EU PÁLYÁZATOT NYERT");
    OtherPositive = valueOf(values, "EGYÉB POZITÍV INFORMÁCIÓ");
  } else {
    OperativeNegInformation = valueOf(values, "HATÁLYOS NEGATÍV INFORMÁCIÓ");
    ClosedNegInformation = valueOf(values, "LEZÁRT NEGATÍV INFORMÁCIÓ");
    SingleNegInformation = valueOf(values, "EGYSZERI NEGATÍV INFORMÁCIÓ");
  }
  return t ? t : list;
}
