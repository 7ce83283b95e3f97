/*
 * Builds the fixed XML parts of a one-sheet workbook package as UTF-8 bytes: constant markup, with
 * the sheet name, filter range or creation time spliced in where a part needs one. The functions
 * share no state and may be called in any order. What binds them is the text itself: parts point
 * at each other by path, by relationship id and by position in a list. A path, id or position
 * changed in one part must therefore be changed wherever another part names it.
 */
#include "XlsxParts.h"

namespace {
// XML allows nothing before the declaration, not even a space, so it has to be the first bytes of
// the part.
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// Returns a QByteArray rather than a literal so that callers can append variable text with +. The
// adjacent raw literals inside one call are already joined by the compiler into the single `body`.
QByteArray Part(const char* body) { return QByteArray(kDeclaration) + body; }

// `text` with the characters XML data cannot hold as they are replaced by references.
QByteArray Escaped(const QString& text) { return text.toHtmlEscaped().toUtf8(); }
}  // namespace

// The two defaults go by file extension; each override names one part by its absolute path in the
// package. A part under another path would fall back to plain application/xml, which does not tell
// a reader that it is a sheet or a style table.
QByteArray XlsxContentTypesXml() {
  return Part(
      R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
      R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
      R"(<Default Extension="xml" ContentType="application/xml"/>)"
      R"(<Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>)"
      R"(<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>)"
      R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
      R"(<Override PartName="/xl/theme/theme1.xml" ContentType="application/vnd.openxmlformats-officedocument.theme+xml"/>)"
      R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
      R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
      R"(</Types>)");
}

// Targets are relative to the package root, so they have no leading slash. The ids need to be
// unique only within one relationships part, so rId1 here does not clash with the workbook's rId1.
QByteArray XlsxRootRelsXml() {
  return Part(
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
      R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>)"
      R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/>)"
      R"(</Relationships>)");
}

// Targets are relative to the workbook's folder: worksheets/sheet1.xml means
// /xl/worksheets/sheet1.xml, the path the content types list. The sheet's rId1 is the one
// XlsxWorkbookXml names in r:id; the theme and styles are found by their relationship type.
QByteArray XlsxWorkbookRelsXml() {
  return Part(
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
      R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme" Target="theme/theme1.xml"/>)"
      R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
      R"(</Relationships>)");
}

// The sheet name is needed twice in different forms: as an attribute value and inside a cell
// reference. For the sheet A&B's and the range $A$1:$J$5 the attribute reads A&amp;B's and the
// reference 'A&amp;B''s'!$A$1:$J$5.
QByteArray XlsxWorkbookXml(const QString& sheetName, const QByteArray& filterRange) {
  const QByteArray name = Escaped(sheetName);
  // A sheet name in a reference is quoted, its own quotes doubled.
  const QByteArray quoted = Escaped(QString(sheetName).replace(QLatin1Char('\''), QLatin1String("''")));
  // The hidden name _xlnm._FilterDatabase is where Excel keeps an autofilter's range, so
  // `filterRange` has to match the filter in the sheet; it is inserted unescaped. Its localSheetId
  // counts sheets from 0, while sheetId starts at 1. The fullCalcOnLoad flag has formulas computed
  // when the book is opened.
  return Part(
             R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
             R"(<fileVersion appName="xl" lastEdited="4" lowestEdited="4" rupBuild="4505"/><workbookPr defaultThemeVersion="124226"/>)"
             R"(<bookViews><workbookView xWindow="240" yWindow="15" windowWidth="16095" windowHeight="9660"/></bookViews>)"
             R"(<sheets><sheet name=")") +
         name + R"(" sheetId="1" r:id="rId1"/></sheets>)" +
         R"(<definedNames><definedName name="_xlnm._FilterDatabase" localSheetId="0" hidden="1">')" + quoted + "'!" +
         filterRange + R"(</definedName></definedNames><calcPr calcId="124519" fullCalcOnLoad="1"/></workbook>)";
}

// A cell's s attribute is an index into cellXfs, so the order of its four xf entries is the order
// of TXlsxStyle: 0 plain, 1 with fontId 1 (bold), 2 with format 164, 3 with format 165. Append a
// new format at the end, and keep the count attributes equal to the entries.
QByteArray XlsxStylesXml() {
  // Custom number formats are numbered from 164, as lower ids belong to the built-in ones. In the
  // second format the mm after h means minutes, not months.
  return Part(
      R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
      R"(<numFmts count="2"><numFmt numFmtId="164" formatCode="dd.mm.yyyy"/><numFmt numFmtId="165" formatCode="dd.mm.yyyy h:mm:ss"/></numFmts>)"
      R"(<fonts count="2"><font><sz val="11"/><color theme="1"/><name val="Calibri"/><family val="2"/><scheme val="minor"/></font>)"
      R"(<font><b/><sz val="11"/><color theme="1"/><name val="Calibri"/><family val="2"/><scheme val="minor"/></font></fonts>)"
      R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
      R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
      R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
      R"(<cellXfs count="4"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
      R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/>)"
      R"(<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)"
      R"(<xf numFmtId="165" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>)"
      R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles><dxfs count="0"/>)"
      R"(<tableStyles count="0" defaultTableStyle="TableStyleMedium9" defaultPivotStyle="PivotStyleLight16"/></styleSheet>)");
}

QByteArray XlsxCorePropertiesXml(const QDateTime& created) {
  // The Z in the pattern is literal text, so the time must be converted to UTC first: 15:30 at
  // UTC+3 is written as 12:30:00Z.
  const QByteArray when = created.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")).toLatin1();
  // The same moment serves as created and modified. The creator and last editor stay empty, so the
  // file names no user.
  return Part(
             R"(<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" )"
             R"(xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" )"
             R"(xmlns:dcmitype="http://purl.org/dc/dcmitype/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)"
             R"(<dc:creator></dc:creator><cp:lastModifiedBy></cp:lastModifiedBy><dcterms:created xsi:type="dcterms:W3CDTF">)") +
         when + R"(</dcterms:created><dcterms:modified xsi:type="dcterms:W3CDTF">)" + when +
         R"(</dcterms:modified></cp:coreProperties>)";
}

QByteArray XlsxAppPropertiesXml(const QString& sheetName) {
  // The vector of size 2 is one pair, the heading Worksheets and its number of sheets, 1; that
  // number has to agree with the single title that follows. The name stands here as plain text,
  // not in a reference, so its quotes are escaped but not doubled.
  return Part(
             R"(<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties" )"
             R"(xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes">)"
             R"(<Application>Microsoft Excel</Application><DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop>)"
             R"(<HeadingPairs><vt:vector size="2" baseType="variant"><vt:variant><vt:lpstr>Worksheets</vt:lpstr></vt:variant>)"
             R"(<vt:variant><vt:i4>1</vt:i4></vt:variant></vt:vector></HeadingPairs>)"
             R"(<TitlesOfParts><vt:vector size="1" baseType="lpstr"><vt:lpstr>)") +
         Escaped(sheetName) +
         R"(</vt:lpstr></vt:vector></TitlesOfParts><Company></Company><LinksUpToDate>false</LinksUpToDate>)"
         R"(<SharedDoc>false</SharedDoc><HyperlinksChanged>false</HyperlinksChanged><AppVersion>12.0000</AppVersion></Properties>)";
}
