/*
 * Turns ledger lines into debit–credit pairs, one economic-event group at a time. Add collects
 * lines until the group or document changes, and FlushGroup then pairs the collected lines, works
 * out their VAT bases and hands the finished records to the sink. The last group has no following
 * line to push it out, so the result is complete only after Finish. The lines must arrive sorted
 * by document and group, because a group that came back later would be treated as a new one.
 */
#include "xmlaudittetelek.h"

#include "registers/money/kerekit.h"

#include <QStringList>

using zef::Currency;

void TTetelRecord::Create(int AGroup, int ALine, int AUser, zef::TDateTime, zef::TDateTime ALastChange)
{
  BizID = AGroup;
  TetID = ALine;
  Rogzito = AUser;
  Rogzitve = ALastChange;
}

QString XMLAuditAfakulcsText(Currency AKulcs, const QString &ASzamlara)
{
  // Example: 27 gives "27" and 5.5 gives "5,5". At 0 the percentage does not tell the zero rates
  // apart, so the trimmed invoice text stands in for it.
  if (AKulcs == Currency())
    return ASzamlara.trimmed();
  return AKulcs.ToString(QChar(u','));
}

const QString &TXMLAuditTetelPreparer::FormatErrorText()
{
  static const QString text = QStringLiteral("Nem megengedett formátumú könyvelés");
  return text;
}

TXMLAuditTetelPreparer::TXMLAuditTetelPreparer(QSet<QString> AAfaFkvsz, QSet<QString> AAfaAlapFkvsz, TErrorList *AErrors,
                                               TItemSink ASink)
    : FAfaFkvsz(std::move(AAfaFkvsz)), FAfaAlapFkvsz(std::move(AAfaAlapFkvsz)), FErrors(AErrors), FSink(std::move(ASink))
{
}

void TXMLAuditTetelPreparer::Add(const TXMLAuditLine &ALine)
{
  // Comparing with the first line is enough, since the collected lines share one document and
  // group. The flush comes before the new line is stored, or that line would be paired in the
  // wrong group.
  if (!FGroup.empty() && (FGroup.front().GazdCsop != ALine.GazdCsop || FGroup.front().BizID != ALine.BizID))
    FlushGroup();
  FGroup.push_back(ALine);
}

void TXMLAuditTetelPreparer::Finish() { FlushGroup(); }

void TXMLAuditTetelPreparer::FlushGroup()
{
  if (FGroup.empty())
    return;
  // The scan: the distinct accounts of the single-sided lines of each side.
  QStringList debitOnly, creditOnly;
  const TXMLAuditLine *firstSingle = nullptr;
  for (const TXMLAuditLine &l : FGroup) {
    const bool t = !l.Tartozik.isEmpty(), k = !l.Kovetel.isEmpty();
    if (t && !k && !debitOnly.contains(l.Tartozik))
      debitOnly << l.Tartozik;
    if (k && !t && !creditOnly.contains(l.Kovetel))
      creditOnly << l.Kovetel;
    if (t != k && !firstSingle)
      firstSingle = &l;
  }
  enum class TSide { None, Debit, Credit } side = TSide::None;
  QString counter;
  // With one single-sided account on both sides the debit account becomes the counter, so the
  // credit lines are exported and the debit line is absorbed. Example: debit 311 for 127, credit
  // 911 for 100 and credit 467 for 27 give the pairs 311/911 100 and 311/467 27.
  if (debitOnly.size() == 1) {
    side = TSide::Debit;
    counter = debitOnly.front();
  } else if (creditOnly.size() == 1) {
    side = TSide::Credit;
    counter = creditOnly.front();
  }
  // A group that cannot be expressed as pairs is reported once; its two-sided lines are
  // still exported and the export goes on with the next group.
  if (side == TSide::None && firstSingle && FErrors)
    FErrors->Add(TErrorRecord(TErrorKind::ekError, firstSingle->NaploNev, firstSingle->Bizonylatszam, FormatErrorText(),
                              firstSingle->NaploSorszam));

  std::vector<TTetelRecord> items;
  Currency debitBase, creditBase;
  int debitVat = -1, creditVat = -1;
  bool debitAmbiguous = false, creditAmbiguous = false;
  for (const TXMLAuditLine &l : FGroup) {
    const bool t = !l.Tartozik.isEmpty(), k = !l.Kovetel.isEmpty();
    QString debit, credit;
    if (t && k) {
      debit = l.Tartozik;
      credit = l.Kovetel;
    } else if (t && side == TSide::Credit) {
      debit = l.Tartozik;
      credit = counter;
    } else if (k && side == TSide::Debit) {
      debit = counter;
      credit = l.Kovetel;
    } else {
      continue; // absorbed into the pairs of the other side, or not expressible
    }
    TTetelRecord r;
    r.Create(l.BizID, l.TetID, l.Rogzito, zef::TDateTime(TTetelRecord::EmptyDate), l.Rogzitve);
    r.Tartozik = debit;
    r.Kovetel = credit;
    r.Szoveg = l.Szoveg;
    r.Osszeg = l.Osszeg;
    r.DevOsszeg = l.DevOsszeg;
    r.DevNem = l.DevNem;
    r.Partner = l.Partner;
    r.PuAzon = l.PuAzon;
    r.TeljDatum = l.TeljDatum;
    r.Fizhat = l.Fizhat;
    const bool vatAccount = FAfaFkvsz.contains(debit) || FAfaFkvsz.contains(credit);
    if (l.HasKulcs) {
      if (vatAccount) {
        r.Afakulcs = l.Afakulcs;
        // A 0 % rate has no base that could be computed back from the VAT.
        if (l.Kulcs != Currency())
          r.Afaalap = Currency::FromDouble(
              Kerekit(l.Kerekites, kmHalfUp, l.Osszeg.ToLongDouble() * 100 / l.Kulcs.ToLongDouble()));
      } else if (FAfaAlapFkvsz.contains(debit)) {
        debitBase += l.Osszeg;
      } else if (FAfaAlapFkvsz.contains(credit)) {
        creditBase += l.Osszeg;
      }
    }
    const int index = int(items.size());
    // The collected base can go to one VAT item per side. A second VAT item on the same side sets
    // the index back to -1 for the rest of the group, so the sum is not given to an arbitrary one.
    if (FAfaFkvsz.contains(debit)) {
      if (debitVat < 0 && !debitAmbiguous)
        debitVat = index;
      else {
        debitAmbiguous = true;
        debitVat = -1;
      }
    }
    if (FAfaFkvsz.contains(credit)) {
      if (creditVat < 0 && !creditAmbiguous)
        creditVat = index;
      else {
        creditAmbiguous = true;
        creditVat = -1;
      }
    }
    items.push_back(std::move(r));
  }
  // The base summed from the base accounts replaces the one computed back from the rate. In the
  // example with 467 as VAT and 911 as base account, the 27 item gets the base 100.
  if (debitBase != Currency() && debitVat >= 0)
    items[size_t(debitVat)].Afaalap = debitBase;
  if (creditBase != Currency() && creditVat >= 0)
    items[size_t(creditVat)].Afaalap = creditBase;
  FGroup.clear();
  for (const TTetelRecord &r : items) {
    ++FItemCount;
    if (FSink)
      FSink(r);
  }
}
