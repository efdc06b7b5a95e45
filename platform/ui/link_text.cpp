/*
 * Recognises a text that is one whole anchor element, takes its caption out as plain text, and
 * wraps a plain caption in a new anchor.
 */
#include "ui/link_text.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>

namespace ui {
namespace {

QRegularExpression LinkPattern() {
  return QRegularExpression(
      QStringLiteral("^\\s*<a\\s[^>]*>(.*)</a>\\s*$"),
      QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
}

}  // namespace

bool IsLinkText(const QString& text) { return LinkPattern().match(text).hasMatch(); }

QString LinkCaption(const QString& text) {
  const QRegularExpressionMatch match = LinkPattern().match(text);
  if (!match.hasMatch()) return text;
  // The HTML parser also drops tags nested in the caption; a captured A &amp; B comes back as A &
  // B.
  return QTextDocumentFragment::fromHtml(match.captured(1)).toPlainText();
}

QString LinkMarkup(const QString& caption) {
  return QStringLiteral("<a href=\"#\">%1</a>").arg(caption.toHtmlEscaped());
}

}  // namespace ui
