#!/usr/bin/env node
// Checks the text tables under ui/locales: Turkish must hold every English key, and no language may
// define a key that English lacks (such a key is a typo or a leftover). Other languages may have gaps;
// those fall back to English at run time.
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

// The folder may be given (tests); by default the shipped tables.
const localesDir = process.argv[2] ?? join(dirname(fileURLToPath(import.meta.url)), '..', 'locales');

function flatten(tree, prefix, out, file) {
  for (const [name, value] of Object.entries(tree)) {
    const key = prefix ? `${prefix}.${name}` : name;
    if (value && typeof value === 'object' && !Array.isArray(value)) flatten(value, key, out, file);
    else if (typeof value === 'string') out.set(key, file);
    else problems.push(`${file}: "${key}" is not a text`);
  }
}

const problems = [];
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
for (const key of english.keys()) {
  if (!tables.tr?.has(key)) problems.push(`tr: missing "${key}" (English has it in ${english.get(key)})`);
}
for (const [lang, keys] of Object.entries(tables)) {
  for (const [key, file] of keys) {
    if (!english.has(key)) problems.push(`${lang}: "${key}" in ${file} is in no English file`);
  }
}

if (problems.length) {
  for (const p of problems) console.error(`i18n: ${p}`);
  console.error(`i18n: ${problems.length} problem(s)`);
  process.exit(1);
}
console.log(`i18n: ${english.size} English keys; Turkish complete; no unknown keys`);
