#pragma once
// The eleven kinds of stock document and what each kind does differently: its document
// type, list condition, caption, stock direction, change event, partner rule, stock
// handling, pricing, stock warning and report.
#include <QString>
#include <array>

enum class TSzallevClass {
  scArajanlat,
  scSzallitoiRendeles,
  scVevoiRendeles,
  scSzallitolevel,
  scBevetelezes,
  scRaktariAtadas,
  scSelejtezes,
  scVisszaru,
  scEgyebTermekmozgasBe,
  scEgyebTermekmozgasKi,
  scSVisszaru
};

// Where the unit price of a new line comes from.
enum class TKeszletArForras { akPartnerAr, akBeszar, akElszar };
// The stock warning after a line is saved.
enum class TKeszletFigyelmeztetes { kfNincs, kfMinimum, kfMinimumKiadoRaktar, kfMaximum };

struct TSzallevKind
{
  TSzallevClass Class;
  int BizonylatTipusID;
  const char *Condition;
  const char *Caption; // UTF-8
  int Irany;
  const char *EventName;
  bool PartnerRequired;
  bool Keszletkezeles; // owns a stock-handling object
  TKeszletArForras ArForras;
  bool Arlista;             // the price list is loaded for its lines
  bool KedvezmenyesArBevitel; // a typed discounted price sets list price and discount
  TKeszletFigyelmeztetes Figyelmeztetes;
  const char *Report;
};

constexpr int SzallevClassCount = 11;
const std::array<TSzallevKind, SzallevClassCount> &SzallevKinds();
const TSzallevKind &SzallevKind(TSzallevClass AClass);
QString SzallevCaption(TSzallevClass AClass);
// The kind of a document type number (none: false).
bool SzallevClassOfTipus(int ABizonylatTipusID, TSzallevClass &OClass);
