<?xml version="1.0" encoding="UTF-8"?>
<!-- Renders changelog.xml as the version-history page. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>
  <xsl:template match="/changelog">
    <html>
      <head>
        <meta charset="UTF-8"/>
        <title><xsl:value-of select="@application"/> verziótörténet</title>
      </head>
      <body style="font-family: sans-serif; font-size: 10pt;">
        <h2><xsl:value-of select="@application"/> verziótörténet</h2>
        <xsl:for-each select="version">
          <h3 style="color: #800000;"><xsl:value-of select="@released"/> kiadás<xsl:if test="@number"> (<xsl:value-of select="@number"/> verzió)</xsl:if></h3>
          <xsl:for-each select="group">
            <p><b><xsl:value-of select="@title"/></b></p>
            <ul>
              <xsl:for-each select="entry">
                <li><xsl:value-of select="."/></li>
              </xsl:for-each>
            </ul>
          </xsl:for-each>
        </xsl:for-each>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
