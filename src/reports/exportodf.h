#pragma once

// OpenDocument exports written as the smallest valid packages: the text document holds
// the rebuilt rows as paragraphs in reading order (cells separated by tabs, a page break
// where a report page began); the spreadsheet holds them as cells, numbers and dates
// typed where the item carries its value.

#include "common/fastreportconfig.h"
#include "exportfilter.h"

namespace zef::report {

class TExportODF : public TExportFilter
{
  ZEF_RTTI_CLASS(TExportODF, TExportFilter)
public:
  bool Background = true;
  QString Language = QStringLiteral("en");
  TExportPictureType PictureType = TExportPictureType::gpPNG;

protected:
  TExportODF() = default;
  void WriteDevice(const TPreparedReport &AReport, QIODevice &ADevice) override;
  virtual QString MediaType() const = 0;
  virtual QByteArray Content(const TPreparedReport &AReport) const = 0;
};

class TExportODT : public TExportODF
{
  ZEF_RTTI_CLASS(TExportODT, TExportODF)
public:
  TExportODT();
  QString Description() const override { return QStringLiteral("OpenDocument szöveg"); }

protected:
  QString MediaType() const override { return QStringLiteral("application/vnd.oasis.opendocument.text"); }
  QByteArray Content(const TPreparedReport &AReport) const override;
};

class TExportODS : public TExportODF
{
  ZEF_RTTI_CLASS(TExportODS, TExportODF)
public:
  TExportODS();
  QString Description() const override { return QStringLiteral("OpenDocument táblázat"); }

protected:
  QString MediaType() const override { return QStringLiteral("application/vnd.oasis.opendocument.spreadsheet"); }
  QByteArray Content(const TPreparedReport &AReport) const override;
};

} // namespace zef::report
