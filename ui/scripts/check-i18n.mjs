#!/usr/bin/env node
// Checks the interface texts.
// 1. The tables under ui/locales: Turkish must hold every English key, and no language may define a
//    key that English lacks (a typo or a leftover). Other languages may have gaps (they fall back to
//    English at run time).
// 2. The interface code (ui/**/*.ts, *.tsx; tests excluded): every key used as t('...') or
//    i18nKey="..." exists in English and Turkish, and no fixed text is written into the interface:
//    JSX text, string literals in title / placeholder / aria-label / alt / label attributes, and
//    literal messages given to toast.* or the dialogs. Only texts with letters count; product and
//    provider names are allowed as they are.
//
// Usage: check-i18n.mjs [localesDir [sourceDir]]. Without arguments: ui/locales and ui/.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import ts from 'typescript';

const uiDir = join(dirname(fileURLToPath(import.meta.url)), '..');
const localesDir = process.argv[2] ?? join(uiDir, 'locales');
const sourceDir = process.argv[2] ? process.argv[3] : uiDir;

/** Names shown as they are in every language. */
export const UNTRANSLATED_NAMES = new Set(['Kavrim', 'KAVRIM', 'Google', 'Steam']);
const TEXT_ATTRIBUTES = new Set(['title', 'placeholder', 'aria-label', 'aria-description', 'alt', 'label']);
const MESSAGE_CALLS = new Set([
  'toast.success',
  'toast.error',
  'toast.warning',
  'toast.info',
  'dialogs.alert',
  'dialogs.confirm',
  'dialogs.prompt',
  'showAlert',
  'showConfirm',
  'showPrompt',
]);
const SKIPPED_DIRS = new Set(['node_modules', 'dist', 'locales', 'scripts', 'public', 'test-results']);

const problems = [];

// ---- tables ----

function flatten(tree, prefix, out, file) {
  for (const [name, value] of Object.entries(tree)) {
    const key = prefix ? `${prefix}.${name}` : name;
    if (value && typeof value === 'object' && !Array.isArray(value)) flatten(value, key, out, file);
    else if (typeof value === 'string') out.set(key, file);
    else problems.push(`${file}: "${key}" is not a text`);
  }
}

const tables = {};
for (const lang of readdirSync(localesDir, { withFileTypes: true }).filter((d) => d.isDirectory())) {
  const keys = new Map();
  for (const file of readdirSync(join(localesDir, lang.name)).filter((f) => f.endsWith('.json'))) {
    const path = join('locales', lang.name, file);
    try {
      flatten(JSON.parse(readFileSync(join(localesDir, lang.name, file), 'utf8')), '', keys, path);
    } catch (err) {
      problems.push(`${path}: ${err.message}`);
    }
  }
  tables[lang.name] = keys;
}

const english = tables.en ?? new Map();
const turkish = tables.tr ?? new Map();
for (const key of english.keys()) {
  if (!turkish.has(key)) problems.push(`tr: missing "${key}" (English has it in ${english.get(key)})`);
}
for (const [lang, keys] of Object.entries(tables)) {
  for (const [key, file] of keys) {
    if (!english.has(key)) problems.push(`${lang}: "${key}" in ${file} is in no English file`);
  }
}

// ---- interface code ----

const hasLetters = (text) => /\p{L}/u.test(text);
const isFixedText = (text) => hasLetters(text) && !UNTRANSLATED_NAMES.has(text.trim());

function sourceFiles(dir, out = []) {
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    if (entry.isDirectory()) {
      if (!SKIPPED_DIRS.has(entry.name) && !entry.name.startsWith('.')) sourceFiles(join(dir, entry.name), out);
    } else if (
      /\.tsx?$/.test(entry.name) &&
      !/\.(test|spec)\.tsx?$/.test(entry.name) &&
      !entry.name.endsWith('.d.ts')
    ) {
      out.push(join(dir, entry.name));
    }
  }
  return out;
}

/** The literal text of a string or template expression, or null when it is computed. */
function literalText(node) {
  if (ts.isStringLiteral(node) || ts.isNoSubstitutionTemplateLiteral(node)) return node.text;
  if (ts.isTemplateExpression(node))
    return [node.head.text, ...node.templateSpans.map((s) => s.literal.text)].join(' ');
  return null;
}

/** Literal texts an expression may evaluate to directly (through ?:, && and ||). */
function literalTexts(node) {
  if (ts.isParenthesizedExpression(node)) return literalTexts(node.expression);
  if (ts.isConditionalExpression(node)) return [...literalTexts(node.whenTrue), ...literalTexts(node.whenFalse)];
  if (ts.isBinaryExpression(node) && ['&&', '||', '??'].includes(node.operatorToken.getText())) {
    return [...literalTexts(node.left), ...literalTexts(node.right)];
  }
  const text = literalText(node);
  return text === null ? [] : [text];
}

function calleeName(expression) {
  if (ts.isIdentifier(expression)) return expression.text;
  if (ts.isPropertyAccessExpression(expression)) {
    const owner = ts.isIdentifier(expression.expression) ? `${expression.expression.text}.` : '';
    return `${owner}${expression.name.text}`;
  }
  return '';
}

function checkSource(file) {
  const text = readFileSync(file, 'utf8');
  const source = ts.createSourceFile(
    file,
    text,
    ts.ScriptTarget.Latest,
    true,
    file.endsWith('x') ? ts.ScriptKind.TSX : ts.ScriptKind.TS,
  );
  const where = (node) =>
    `${relative(uiDir, file)}:${source.getLineAndCharacterOfPosition(node.getStart(source)).line + 1}`;
  const fixed = (node, value) => problems.push(`${where(node)}: fixed text "${value.trim()}" (give it a key)`);
  const key = (node, name) => {
    const missing = [english.has(name) ? null : 'English', turkish.has(name) ? null : 'Turkish'].filter(Boolean);
    if (missing.length) problems.push(`${where(node)}: key "${name}" is missing in ${missing.join(' and ')}`);
  };

  const visit = (node) => {
    if (ts.isJsxText(node) && isFixedText(node.text)) fixed(node, node.text);
    if (ts.isJsxExpression(node) && node.expression && !ts.isJsxAttribute(node.parent)) {
      for (const value of literalTexts(node.expression)) if (isFixedText(value)) fixed(node, value);
    }
    if (ts.isJsxAttribute(node) && node.initializer) {
      const name = node.name.getText(source);
      const init = node.initializer;
      const values = ts.isStringLiteral(init) ? [init.text] : init.expression ? literalTexts(init.expression) : [];
      if (TEXT_ATTRIBUTES.has(name)) for (const value of values) if (isFixedText(value)) fixed(node, value);
      if (name === 'i18nKey' && ts.isStringLiteral(init)) key(node, init.text);
    }
    if (ts.isCallExpression(node) && node.arguments.length > 0) {
      const name = calleeName(node.expression);
      const first = node.arguments[0];
      if ((name === 't' || name.endsWith('.t')) && ts.isStringLiteral(first)) key(node, first.text);
      if (MESSAGE_CALLS.has(name)) for (const value of literalTexts(first)) if (isFixedText(value)) fixed(node, value);
    }
    ts.forEachChild(node, visit);
  };
  visit(source);
}

let scanned = 0;
if (sourceDir && statSync(sourceDir, { throwIfNoEntry: false })?.isDirectory()) {
  for (const file of sourceFiles(sourceDir)) {
    checkSource(file);
    scanned += 1;
  }
}

if (problems.length) {
  for (const p of problems) console.error(`i18n: ${p}`);
  console.error(`i18n: ${problems.length} problem(s)`);
  process.exit(1);
}
console.log(`i18n: ${english.size} English keys; Turkish complete; no unknown keys; ${scanned} source files clean`);
