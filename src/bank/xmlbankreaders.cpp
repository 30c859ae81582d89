/*
 * Turns a camt.053 statement file into bank items and statement records. DoRead parses the file
 * with libxml2, runs the PrepareXML hook and passes the root element to ReadXML, which walks the
 * Stmt elements and turns each Ntry into one or more items for AddItem. Two sets of path helpers
 * serve it: FindNode and GetNodeText treat childless nodes specially, while elementAt and textAt
 * need every step of the path, and textAt also trims. The nodes belong to the document DoRead
 * holds, so whatever outlives that call is first copied into text or Currency values.
 */
#include "xmlbankreaders.h"

#include "posting/bankaccount.h"

#include <QFileInfo>

#include <libxml/parser.h>

#include <memory>

using zef::Currency;
using zef::Variant;

namespace {

struct DocFree
{
  void operator()(xmlDoc *ADoc) const { xmlFreeDoc(ADoc); }
};

bool hasChildren(const xmlNode *ANode)
{
  return ANode && ANode->children;
}

// Returns the first match in document order. Local names are compared exactly, so a namespace
// prefix does not matter but letter case does. ANode must not be null.
xmlNode *childElement(xmlNode *ANode, const QString &AName)
{
  for (xmlNode *c = ANode->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE && TXMLBankReader::LocalName(c) == AName)
      return c;
  return nullptr;
}

QString nodeText(xmlNode *ANode)
{
  // libxml2 joins the text of the node and its descendants into a new buffer, which the caller has
  // to release with xmlFree.
  xmlChar *s = xmlNodeGetContent(ANode);
  const QString text = QString::fromUtf8(reinterpret_cast<const char *>(s));
  xmlFree(s);
  return text;
}

} // namespace

QString TXMLBankReader::LocalName(const xmlNode *ANode)
{
  return QString::fromUtf8(reinterpret_cast<const char *>(ANode->name));
}

xmlNode *TXMLBankReader::FindNode(xmlNode *ANode, const QString &APath)
{
  xmlNode *n = ANode;
  for (const QString &part : APath.split(u'/', Qt::SkipEmptyParts)) {
    if (!n)
      return nullptr;
    // The node is kept while the path goes on, so the result can be the start node itself: an
    // empty root searched for "BkToCstmrStmt" comes back as that root.
    if (!hasChildren(n))
      continue;
    n = childElement(n, part);
  }
  return n;
}

QString TXMLBankReader::GetNodeText(xmlNode *ANode, const QString &APath)
{
  xmlNode *n = ANode;
  for (const QString &part : APath.split(u'/', Qt::SkipEmptyParts)) {
    if (!n || !hasChildren(n))
      return QString();
    n = childElement(n, part);
  }
  return n ? nodeText(n) : QString();
}

bool TXMLBankReader::DoRead(const QString &AFileName, TBankItemList &AList)
{
  const QString shortName = QFileInfo(AFileName).fileName();
  const QByteArray path = QFile::encodeName(AFileName);
  std::unique_ptr<xmlDoc, DocFree> doc(
    xmlReadFile(path.constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (!doc)
    Fail(QStringLiteral("\"%1\" nem beolvasható fájl!").arg(shortName));
  xmlNode *root = xmlDocGetRootElement(doc.get());
  if (!root)
    Fail(QStringLiteral("\"%1\" xml fájlban nem található gyökér elem!").arg(shortName));
  PrepareXML();
  return ReadXML(root, AList);
}

namespace {

QString accountOf(xmlNode *AAcct)
{
  // The IBAN wins over the other identifier. Owner and partner accounts both get their format
  // here, which lets ReadXML compare them as plain text.
  QString id = TXMLBankReader::GetNodeText(AAcct, QStringLiteral("Id/IBAN"));
  if (id.isEmpty())
    id = TXMLBankReader::GetNodeText(AAcct, QStringLiteral("Id/Othr/Id"));
  return TBankAccount::FormatBankszamlaszam(id.trimmed());
}

} // namespace

namespace {

// The elements of a name below a node, in document order.
std::vector<xmlNode *> childElements(xmlNode *ANode, const QString &AName)
{
  std::vector<xmlNode *> found;
  if (ANode)
    for (xmlNode *c = ANode->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE && TXMLBankReader::LocalName(c) == AName)
        found.push_back(c);
  return found;
}

// The element the path reaches, none when any part is missing (FindNode stays on a
// childless node instead).
xmlNode *elementAt(xmlNode *ANode, const QString &APath)
{
  xmlNode *n = ANode;
  for (const QString &part : APath.split(u'/', Qt::SkipEmptyParts)) {
    if (!n)
      return nullptr;
    n = childElement(n, part);
  }
  return n;
}

// A null node or a missing step gives empty text, so callers can ask for optional elements without
// testing first.
QString textAt(xmlNode *ANode, const QString &APath)
{
  xmlNode *n = elementAt(ANode, APath);
  return n ? nodeText(n).trimmed() : QString();
}

// A date ("yyyy-mm-dd") or a date and time ("yyyy-mm-ddThh:mm:ss...") of a date choice
// element (ValDt, Bal/Dt): the day.
QString dateOf(xmlNode *AChoice)
{
  QString d = textAt(AChoice, QStringLiteral("Dt"));
  // "2024-03-05T10:15:00" is cut to its first ten characters, "2024-03-05", the form the callers'
  // date mask expects.
  if (d.isEmpty())
    d = textAt(AChoice, QStringLiteral("DtTm")).left(10);
  return d;
}

// A party's name: "Nm" up to version .07, "Pty/Nm" from .08 on.
QString partyName(xmlNode *ARltdPties, const QString &AParty)
{
  xmlNode *party = elementAt(ARltdPties, AParty);
  if (!party)
    return QString();
  QString name = textAt(party, QStringLiteral("Nm"));
  if (name.isEmpty())
    name = textAt(party, QStringLiteral("Pty/Nm"));
  return name;
}

// Empty for a null node or for text that is no number with a decimal point. The callers differ in
// what they do then: ReadXML fails on an entry amount, treats the entry as no batch on a
// transaction amount, and ReadBalance skips the balance.
std::optional<Currency> amountOf(xmlNode *AAmt)
{
  return AAmt ? Currency::Parse(nodeText(AAmt).trimmed(), u'.') : std::nullopt;
}

QString currencyOf(xmlNode *AAmt)
{
  QString code;
  if (xmlChar *ccy = AAmt ? xmlGetProp(AAmt, reinterpret_cast<const xmlChar *>("Ccy")) : nullptr) {
    code = QString::fromUtf8(reinterpret_cast<const char *>(ccy)).trimmed();
    xmlFree(ccy);
  }
  return code;
}

// The amount of one transaction of a batch: TxAmt of the amount details, or (from .04
// on) the transaction's own Amt.
xmlNode *txAmount(xmlNode *ATx)
{
  if (xmlNode *a = elementAt(ATx, QStringLiteral("AmtDtls/TxAmt/Amt")))
    return a;
  return elementAt(ATx, QStringLiteral("Amt"));
}

} // namespace

// The result turns true with the first item added; a statement without entries is still appended
// to AList.Statements but does not count. The children of a Stmt are handled in document order, so
// the Acct element has to precede the entries that use its owner name and account.
bool TCamt053BankReader::ReadXML(xmlNode *ARoot, TBankItemList &AList)
{
  const QString ns = ARoot->ns && ARoot->ns->href ? QString::fromUtf8(reinterpret_cast<const char *>(ARoot->ns->href))
                                                   : QString();
  // Only the fixed part of the namespace is compared, which leaves the version at its end open.
  if (!ns.startsWith(QLatin1String("urn:iso:std:iso:20022:tech:xsd:camt.053.")))
    Fail(QStringLiteral("Nem megfelelő az xml fájl névtere!"));
  xmlNode *report = FindNode(ARoot, QStringLiteral("BkToCstmrStmt"));
  // FindNode hands back the root when it has no children, so that case is caught beside the
  // missing element.
  if (!report || report == ARoot)
    return false;
  bool result = false;
  for (xmlNode *stmt = report->children; stmt; stmt = stmt->next) {
    if (stmt->type != XML_ELEMENT_NODE || LocalName(stmt) != QLatin1String("Stmt"))
      continue;
    AList.Statements.emplace_back();
    // An index keeps naming this statement even if the container moves its elements when it grows.
    const size_t statement = AList.Statements.size() - 1;
    QString ownerName, ownerAccount;
    for (xmlNode *c = stmt->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE)
        continue;
      const QString name = LocalName(c);
      if (name.compare(QLatin1String("Acct"), Qt::CaseInsensitive) == 0) {
        ownerName = GetNodeText(c, QStringLiteral("Ownr/Nm"));
        if (ownerName.isEmpty())
          ownerName = textAt(c, QStringLiteral("Ownr/Pty/Nm"));
        ownerAccount = accountOf(c);
        AList.Statements[statement].Szamlaszam = ownerAccount;
        AList.Statements[statement].Devizanem = textAt(c, QStringLiteral("Ccy"));
        continue;
      }
      if (name == QLatin1String("Bal")) {
        ReadBalance(c, AList.Statements[statement]);
        continue;
      }
      if (name.compare(QLatin1String("Ntry"), Qt::CaseInsensitive) != 0)
        continue;
      const bool debit = GetNodeText(c, QStringLiteral("CdtDbtInd")).trimmed().startsWith(u'D');
      // Sts/Cd is tried before the plain text of Sts because the code may sit in a child element
      // or directly in Sts. An entry without any status counts as booked.
      QString status = textAt(c, QStringLiteral("Sts/Cd"));
      if (status.isEmpty())
        status = textAt(c, QStringLiteral("Sts"));
      const bool booked = status.isEmpty() || status.compare(QLatin1String("BOOK"), Qt::CaseInsensitive) == 0;
      const QString reversal = textAt(c, QStringLiteral("RvslInd"));
      const bool reversed = reversal == QLatin1String("true") || reversal == QLatin1String("1");
      const QString date = dateOf(elementAt(c, QStringLiteral("ValDt")));
      xmlNode *amt = elementAt(c, QStringLiteral("Amt"));
      const std::optional<Currency> amount = amountOf(amt);
      // Fail must not return here, as the lines below dereference the amount.
      if (!amount)
        Fail(QStringLiteral("Számra nem átalakítható szöveg: ") + (amt ? nodeText(amt).trimmed() : QString()));
      const QString ccy = currencyOf(amt);

      // A batch entry lists its transactions, each with its own amount: one line each.
      // An entry of one transaction, or whose transactions carry no amounts, is one line.
      std::vector<xmlNode *> txs;
      for (xmlNode *details : childElements(c, QStringLiteral("NtryDtls")))
        for (xmlNode *tx : childElements(details, QStringLiteral("TxDtls")))
          txs.push_back(tx);
      // A batch needs at least two transactions, each with a readable amount. An entry of 300 with
      // transactions of 100 and 200 gives two lines; if the second has no amount, one line of 300
      // is made with the details of the first.
      bool batch = txs.size() > 1;
      for (xmlNode *tx : txs)
        batch = batch && amountOf(txAmount(tx)).has_value();
      if (!batch && txs.size() > 1)
        txs.resize(1);
      // The null entry makes the loop below run once for an entry without transaction details; tx
      // is tested or passed to helpers that accept null.
      if (txs.empty())
        txs.push_back(nullptr);

      for (xmlNode *tx : txs) {
        auto item = std::make_unique<TBankItem>();
        bool lineDebit = debit;
        Currency lineAmount = *amount;
        QString lineCcy = ccy;
        // Outside a batch the entry's own amount, currency and direction stand, even when its
        // single transaction has an amount too.
        if (batch) {
          xmlNode *txAmt = txAmount(tx);
          lineAmount = *amountOf(txAmt);
          if (const QString c2 = currencyOf(txAmt); !c2.isEmpty())
            lineCcy = c2;
          if (const QString ind = textAt(tx, QStringLiteral("CdtDbtInd")); !ind.isEmpty())
            lineDebit = ind.startsWith(u'D');
        }
        if (!date.isEmpty())
          item->SetErteknap(Variant(StrToDateFmt(date, QStringLiteral("yyyy-mm-dd"), u'-')));
        // Money leaving the account is negative: a DBIT of 1500 becomes -1500.
        item->SetOsszeg(lineDebit ? -lineAmount : lineAmount);
        if (!lineCcy.isEmpty())
          item->SetDevizanem(lineCcy);
        QString info;
        if (tx) {
          item->SetKozlemeny(GetNodeText(tx, QStringLiteral("RmtInf/Ustrd")));
          info = GetNodeText(tx, QStringLiteral("AddtlTxInf"));
        }
        if (info.isEmpty())
          info = textAt(c, QStringLiteral("AddtlNtryInf"));
        // A reversal keeps the direction the bank gives it; its text says what it is.
        if (reversed)
          info = info.isEmpty() ? QStringLiteral("Sztornó") : QStringLiteral("Sztornó: ") + info;
        item->SetInfo(info);
        item->SetKonyvelt(booked);
        // The partner is the other side of the line: the creditor when money goes out, the debtor
        // when it comes in. The line's own direction decides, as it may differ from the entry's.
        const QString party = lineDebit ? QStringLiteral("Cdtr") : QStringLiteral("Dbtr");
        xmlNode *related = tx ? elementAt(tx, QStringLiteral("RltdPties")) : nullptr;
        const QString partnerName = partyName(related, party);
        xmlNode *acct = elementAt(related, party + QStringLiteral("Acct"));
        // Without a partner account or name the line is booked on the account owner and marked as
        // an own item.
        if (!acct || partnerName.trimmed().isEmpty()) {
          item->SetPartnerNev(ownerName);
          item->SetPartnerBankszamla(ownerAccount);
          item->SetSajatTetel(true);
        } else {
          item->SetPartnerNev(partnerName);
          item->SetPartnerBankszamla(accountOf(acct));
          // The test for an empty owner account keeps two missing account numbers from counting as
          // equal.
          item->SetSajatTetel(!ownerAccount.isEmpty() && item->PartnerBankszamla() == ownerAccount);
        }
        // Sums the signed amounts of the booked lines only. It has to run before the move below,
        // which leaves item null.
        if (booked)
          AList.Statements[statement].Forgalom += item->Osszeg();
        AddItem(AList, std::move(item));
        result = true;
      }
    }
  }
  return result;
}

void TCamt053BankReader::ReadBalance(xmlNode *ABal, TBankStatementInfo &AStatement)
{
  QString type = textAt(ABal, QStringLiteral("Tp/CdOrPrtry/Cd"));
  const std::optional<Currency> amount = amountOf(elementAt(ABal, QStringLiteral("Amt")));
  if (!amount)
    return;
  const Currency signedAmount =
      textAt(ABal, QStringLiteral("CdtDbtInd")).startsWith(u'D') ? -*amount : *amount;
  // The booked opening balance; the booked closing of the day before serves as one too.
  if (type == QLatin1String("OPBD") || (type == QLatin1String("PRCD") && !AStatement.Nyito)) {
    // OPBD overwrites an earlier PRCD, and PRCD fills only an empty Nyito, so their order does not
    // matter: PRCD 100 and OPBD 120 give 120 either way.
    AStatement.Nyito = signedAmount;
    if (const QString d = dateOf(elementAt(ABal, QStringLiteral("Dt"))); !d.isEmpty())
      AStatement.NyitoDatum = Variant(StrToDateFmt(d, QStringLiteral("yyyy-mm-dd"), u'-'));
  } else if (type == QLatin1String("CLBD")) {
    AStatement.Zaro = signedAmount;
  }
}
