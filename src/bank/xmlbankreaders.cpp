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

xmlNode *childElement(xmlNode *ANode, const QString &AName)
{
  for (xmlNode *c = ANode->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE && TXMLBankReader::LocalName(c) == AName)
      return c;
  return nullptr;
}

QString nodeText(xmlNode *ANode)
{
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
  QString id = TXMLBankReader::GetNodeText(AAcct, QStringLiteral("Id/IBAN"));
  if (id.isEmpty())
    id = TXMLBankReader::GetNodeText(AAcct, QStringLiteral("Id/Othr/Id"));
  return TBankAccount::FormatBankszamlaszam(id.trimmed());
}

} // namespace

bool TCamt053BankReader::ReadXML(xmlNode *ARoot, TBankItemList &AList)
{
  const QString ns = ARoot->ns && ARoot->ns->href ? QString::fromUtf8(reinterpret_cast<const char *>(ARoot->ns->href))
                                                   : QString();
  if (!ns.startsWith(QLatin1String("urn:iso:std:iso:20022:tech:xsd:camt.053.")))
    Fail(QStringLiteral("Nem megfelelő az xml fájl névtere!"));
  xmlNode *report = FindNode(ARoot, QStringLiteral("BkToCstmrStmt"));
  if (!report || report == ARoot)
    return false;
  bool result = false;
  for (xmlNode *stmt = report->children; stmt; stmt = stmt->next) {
    if (stmt->type != XML_ELEMENT_NODE || LocalName(stmt) != QLatin1String("Stmt"))
      continue;
    QString ownerName, ownerAccount;
    for (xmlNode *c = stmt->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE)
        continue;
      const QString name = LocalName(c);
      if (name.compare(QLatin1String("Acct"), Qt::CaseInsensitive) == 0) {
        ownerName = GetNodeText(c, QStringLiteral("Ownr/Nm"));
        ownerAccount = accountOf(c);
        continue;
      }
      if (name.compare(QLatin1String("Ntry"), Qt::CaseInsensitive) != 0)
        continue;
      auto item = std::make_unique<TBankItem>();
      const bool debit = GetNodeText(c, QStringLiteral("CdtDbtInd")).trimmed().startsWith(u'D');
      const QString date = GetNodeText(c, QStringLiteral("ValDt/Dt")).trimmed();
      if (!date.isEmpty())
        item->SetErteknap(Variant(StrToDateFmt(date, QStringLiteral("yyyy-mm-dd"), u'-')));
      xmlNode *amt = FindNode(c, QStringLiteral("Amt"));
      const QString amountText = amt && amt != c ? nodeText(amt).trimmed() : QString();
      const std::optional<Currency> amount = Currency::Parse(amountText, u'.');
      if (!amount)
        Fail(QStringLiteral("Számra nem átalakítható szöveg: ") + amountText);
      item->SetOsszeg(debit ? -*amount : *amount);
      if (amt && amt != c) {
        xmlChar *ccy = xmlGetProp(amt, reinterpret_cast<const xmlChar *>("Ccy"));
        if (ccy) {
          item->SetDevizanem(QString::fromUtf8(reinterpret_cast<const char *>(ccy)).trimmed());
          xmlFree(ccy);
        }
      }
      xmlNode *tx = FindNode(c, QStringLiteral("NtryDtls/TxDtls"));
      if (tx == c || (tx && LocalName(tx) != QLatin1String("TxDtls")))
        tx = nullptr;
      if (tx) {
        item->SetKozlemeny(GetNodeText(tx, QStringLiteral("RmtInf/Ustrd")));
        item->SetInfo(GetNodeText(tx, QStringLiteral("AddtlTxInf")));
      }
      const QString party = debit ? QStringLiteral("Cdtr") : QStringLiteral("Dbtr");
      const QString partnerName = tx ? GetNodeText(tx, QStringLiteral("RltdPties/") + party + QStringLiteral("/Nm"))
                                     : QString();
      xmlNode *acct = tx ? FindNode(tx, QStringLiteral("RltdPties/") + party + QStringLiteral("Acct")) : nullptr;
      if (acct && LocalName(acct) != party + QStringLiteral("Acct"))
        acct = nullptr;
      if (!acct || partnerName.trimmed().isEmpty()) {
        item->SetPartnerNev(ownerName);
        item->SetPartnerBankszamla(ownerAccount);
      } else {
        item->SetPartnerNev(partnerName);
        item->SetPartnerBankszamla(accountOf(acct));
      }
      AddItem(AList, std::move(item));
      result = true;
    }
  }
  return result;
}
