/*
 * Supplies constant XML texts and a temporary folder that holds them as files, so a test can point
 * a report manager at a real catalogue on disk. Constructing TCatalogueFolder creates the folder
 * and writes catalogue.cfg, custom.cfg and lista.xml; a test then asks Path for a name or adds
 * files of its own with Write. The LISTA entry of the main catalogue names lista.xml, so entry and
 * template meet in the same folder. The folder object has to live as long as anything reads those
 * files.
 */
#pragma once

// A fixture catalogue with every element kind, a custom catalogue and a small template
// whose memo shows every variable the manager sets, written into a folder of their own.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace orvena::test {

// Flags come as True, true, TRUE, 1 and a padded " true ", and names differ in case between
// definition and use (uds_Csoport, UDS_CSOPORT), so tidying this text changes what a reader of it
// has to cope with. IN_NEV stands in both reports with different captions and defaults, which
// makes it the name the two share. The \n in Properties.Items stays a backslash and an n, because
// a raw string does no escapes.
inline const char *const CatalogueXml = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<Reports>
  <Report Name="LISTA" Title="Partnerlista" File="lista.xml" Public="True" ExcelEnabled="true" PartnerSelect="TRUE">
    <Path>Törzsadatok</Path>
    <Comment>A partnerek listája.</Comment>
    <ReportProperties>
      <Property Name="EngineOptions.Copies">2</Property>
    </ReportProperties>
    <ManagerProperties>
      <Property Name="RowHeaderWidth">240</Property>
      <Property Name="FORM.windowTitle">Lista ablak</Property>
    </ManagerProperties>
    <Datasets>
      <Dataset Name="uds_Csoport"><SQL>select ID, NEV from CSOPORT</SQL></Dataset>
    </Datasets>
    <DataSources>
      <DataSource Name="ds_Csoport" Dataset="UDS_CSOPORT"/>
    </DataSources>
    <Parameters>
      <Parameter Name="IN_DATUM" Required="True" Visible="True" InFilterText=" true " TextParamName=" IN_DATUM_TXT ">
        <Group>Időszak</Group>
        <Displaylabel>Kezdő dátum</Displaylabel>
        <Comment>Az időszak első napja.</Comment>
        <Datatype>date</Datatype>
        <Editor ClassName="TcxDateEditProperties"/>
        <DefaultValue>prevmonth_begin</DefaultValue>
      </Parameter>
      <Parameter Name="IN_CSOPORT_ID" Visible="1" InFilterText="Text" TextParamName="IN_CSOPORT">
        <Displaylabel>Partner csoport</Displaylabel>
        <Datatype>Integer</Datatype>
        <Editor ClassName="TcxLookupComboBoxProperties" SelectFirstData="True">
          <Property Name="Properties.ListSource">DataSource#ds_csoport</Property>
          <Property Name="Properties.KeyFieldNames">ID</Property>
          <Property Name="Properties.ListFieldNames">NEV;ID</Property>
          <Property Name="Properties.ClearKey">Del</Property>
          <ClearParameters> IN_AKTIV , IN_NEV</ClearParameters>
          <Method Name="Properties.OnChange">CsoportValtozott</Method>
          <Method Name="Properties.OnValidate">NincsIlyen</Method>
        </Editor>
      </Parameter>
      <Parameter Name="IN_AKTIV" Visible="True" InFilterText="iftrue">
        <Group>Szűrés</Group>
        <Displaylabel>Csak aktív</Displaylabel>
        <Datatype>Boolean</Datatype>
        <Editor ClassName="TcxCheckBoxProperties"/>
        <DefaultValue>True</DefaultValue>
      </Parameter>
      <Parameter Name="IN_RENDEZES" Visible="True" InFilterText="IfNotFirst">
        <Group>Szűrés</Group>
        <Displaylabel>Rendezés</Displaylabel>
        <Editor ClassName="TcxRadioGroupProperties">
          <Property Name="Properties.Items">Név szerint=N\nKód szerint=K</Property>
        </Editor>
        <DefaultValue>N</DefaultValue>
      </Parameter>
      <Parameter Name="IN_DEVIZA" Visible="False" InFilterText="bogus">
        <Editor ClassName="TcxLookupComboBoxProperties">
          <Property Name="Properties.ListSource">OUTER#ds_deviza</Property>
        </Editor>
      </Parameter>
      <Parameter Name="IN_NEV">
        <Displaylabel>Név</Displaylabel>
        <DefaultValue>O'Brien Kft.</DefaultValue>
      </Parameter>
    </Parameters>
  </Report>
  <Report Name="REJTETT" Title="Rejtett" File="/abs/rejtett.xml" Public="true">
    <Parameters>
      <Parameter Name="IN_NEV" Visible="True"><Displaylabel>Másik név</Displaylabel><DefaultValue>másik</DefaultValue></Parameter>
      <Parameter Name="IN_EV" Visible="True"><Displaylabel>Év</Displaylabel><Datatype>Integer</Datatype><DefaultValue>CURRENTYEAR</DefaultValue></Parameter>
    </Parameters>
  </Report>
</Reports>
)XML";

// This catalogue names sajat.xml, which TCatalogueFolder does not write; a test that needs the
// template has to add it with Write.
inline const char *const CustomCatalogueXml = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<Reports>
  <Report Name="SAJAT" Title="Saját jelentés" File="sajat.xml" Public="True">
    <Path>ezt nem mutatjuk</Path>
  </Report>
</Reports>
)XML";

// The variables the catalogue's parameters fill, shown as "NAME=[NAME]" lines.
inline const char *const ListaTemplateXml = R"XML(<report name="LISTA" title="Partnerlista">
  <variables>
    <variable name="IN_DATUM" value="0"/><variable name="IN_DATUM_TXT" value="''"/>
    <variable name="IN_CSOPORT_ID" value="0"/><variable name="IN_CSOPORT" value="''"/>
    <variable name="IN_AKTIV" value="False"/><variable name="IN_NEV" value="''"/>
    <variable name="IN_FILTER_TEXT" value="''"/><variable name="IN_EXCEL" value="False"/>
    <variable name="IN_EV" value="0"/>
  </variables>
  <page name="P">
    <band type="MasterData" name="Sor" height="40">
      <memo name="Datum" left="0" top="0" width="150" height="5">[IN_DATUM]</memo>
      <memo name="DatumTxt" left="0" top="5" width="150" height="5">[IN_DATUM_TXT]</memo>
      <memo name="Csoport" left="0" top="10" width="150" height="5">[IN_CSOPORT_ID] [IN_CSOPORT]</memo>
      <memo name="Aktiv" left="0" top="15" width="150" height="5">[IN_AKTIV]</memo>
      <memo name="Nev" left="0" top="20" width="150" height="5">[IN_NEV]</memo>
      <memo name="Szuro" left="0" top="25" width="190" height="5">[IN_FILTER_TEXT]</memo>
      <memo name="Excel" left="0" top="30" width="150" height="5">[IN_EXCEL]</memo>
    </band>
  </page>
</report>)XML";

struct TCatalogueFolder
{
  // Qt removes the folder and its contents when this member is destroyed, so paths handed out by
  // Path and Write go stale with the object. The folder gets a unique name, so two objects do not
  // overwrite each other's files.
  QTemporaryDir Dir;
  // Joins the name to the folder and does not look whether the file exists.
  QString Path(const QString &AName) const { return Dir.filePath(AName); }
  // Opening with WriteOnly truncates, so a second Write of the same name replaces the file. The
  // local QFile closes when the method returns, which flushes the buffered bytes before the caller
  // uses the path.
  QString Write(const QString &AName, const QByteArray &AContent) const
  {
    QFile f(Path(AName));
    f.open(QIODevice::WriteOnly);
    f.write(AContent);
    return Path(AName);
  }
  TCatalogueFolder()
  {
    // The char pointer turns into a QByteArray up to its terminating zero, so the UTF-8 bytes of
    // the accented texts reach the file unchanged.
    Write(QStringLiteral("catalogue.cfg"), CatalogueXml);
    Write(QStringLiteral("custom.cfg"), CustomCatalogueXml);
    Write(QStringLiteral("lista.xml"), ListaTemplateXml);
  }
};

}  // namespace orvena::test
