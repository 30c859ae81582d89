#pragma once
// A company's public data from the company-registry web site: the list page finds the
// registry number for a name or tax number, the data page gives the card, the positive
// and negative information and the proposal. Setting a search property runs the lookup.
#include <QString>
#include <memory>

namespace zef {
class TzefHTMLParser;
class TzefHTMLTag;
} // namespace zef

class TNemzetiCegtar
{
public:
  TNemzetiCegtar();
  ~TNemzetiCegtar();
  static std::unique_ptr<TNemzetiCegtar> CreateFromCjsz(const QString &ARegNo);
  static std::unique_ptr<TNemzetiCegtar> CreateFromName(const QString &AName);
  static std::unique_ptr<TNemzetiCegtar> CreateFromTaxNo(const QString &ATaxNo);

  QString ShortName, FullName, Address, Founded, TaxNo, MainActivity, Procurement, EUTender, OtherPositive,
      OperativeNegInformation, ClosedNegInformation, SingleNegInformation, InCorporation, Proposal;

  const QString &SearchName() const { return FSearchName; }
  const QString &SearchRegNo() const { return FSearchRegNo; }
  const QString &SearchTaxNo() const { return FSearchTaxNo; }
  void SetSearchName(const QString &AValue);
  void SetSearchRegNo(const QString &AValue);
  void SetSearchTaxNo(const QString &AValue);

  // The page at the site's address + APath, fetched by a POST with an empty form body;
  // every "&" removed. Raises on a network or HTTP error.
  static QString FetchPage(const QString &APath);

private:
  void SearchList(const QString &AQuery);
  void ClearResults();
  zef::TzefHTMLTag *ReadCard(zef::TzefHTMLTag *AFrom);
  zef::TzefHTMLTag *ReadList(zef::TzefHTMLTag *AFrom, const QString &AClass, bool APositive);
  std::unique_ptr<zef::TzefHTMLParser> FParser;
  QString FSearchName, FSearchRegNo, FSearchTaxNo;
};
