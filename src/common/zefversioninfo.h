#pragma once

// The version texts of a program file. Linux executables carry no version resource, so
// the running program's texts come from the build (the one version number of the
// project); any other file has no version texts.

#include <QString>
#include <cstdint>

class TzefVersionInfo
{
public:
  TzefVersionInfo(); // the running program

  const QString &FileName() const { return FFileName; }
  void SetFileName(const QString &AFileName);

  uint16_t Language() const { return FLanguage; }
  uint16_t CodePage() const { return FCodePage; }
  QString LanguageCodePage() const;

  const QString &CompanyName() const { return FCompanyName; }
  const QString &FileDescription() const { return FFileDescription; }
  const QString &FileVersion() const { return FFileVersion; }
  const QString &InternalName() const { return FInternalName; }
  const QString &LegalCopyright() const { return FLegalCopyright; }
  const QString &LegalTradeMarks() const { return FLegalTradeMarks; }
  const QString &OriginalFileName() const { return FOriginalFileName; }
  const QString &ProductName() const { return FProductName; }
  const QString &ProductVersion() const { return FProductVersion; }
  const QString &Comments() const { return FComments; }

  // The display name of a Windows language identifier (at most 512 characters); empty
  // for an identifier this system does not know.
  static QString LanguageStr(uint16_t ALanguage);

  // The path of the running program.
  static QString ApplicationFilePath();

private:
  void Read();
  void Clear();

  QString FFileName;
  uint16_t FLanguage = 0;
  uint16_t FCodePage = 0;
  bool FHasTranslation = false;
  QString FCompanyName, FFileDescription, FFileVersion, FInternalName, FLegalCopyright, FLegalTradeMarks,
      FOriginalFileName, FProductName, FProductVersion, FComments;
};

// The running program's file version, four numbers joined by dots.
QString GetAppFileVersion();
