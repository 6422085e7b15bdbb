import { parse } from 'parse5';
import type { DefaultTreeAdapterMap } from 'parse5';

type Node = DefaultTreeAdapterMap['node'];
type Element = DefaultTreeAdapterMap['element'];

/** What a page says about itself, with addresses made absolute (http and https only). */
export interface PageSummary {
  title: string | null;
  description: string | null;
  image: string | null;
  favicon: string | null;
  siteName: string | null;
}

const MAX_TEXT = 300;

function clean(value: string | null | undefined): string | null {
  const text = value?.replace(/\s+/g, ' ').trim();
  if (!text) return null;
  return text.length > MAX_TEXT ? `${text.slice(0, MAX_TEXT - 1)}…` : text;
}

function absolute(value: string | null | undefined, base: string): string | null {
  if (!value) return null;
  try {
    const url = new URL(value.trim(), base);
    return url.protocol === 'http:' || url.protocol === 'https:' ? url.href : null;
  } catch {
    return null;
  }
}

const attr = (el: Element, name: string) => el.attrs.find((a) => a.name === name)?.value ?? null;

function textOf(node: Node): string {
  if (node.nodeName === '#text') return (node as DefaultTreeAdapterMap['textNode']).value;
  return 'childNodes' in node ? node.childNodes.map(textOf).join('') : '';
}

/** Walks the document without recursion (deeply nested pages cannot exhaust the stack). */
function* elements(root: Node): Generator<Element> {
  const stack: Node[] = [root];
  while (stack.length > 0) {
    const node = stack.pop()!;
    if ('tagName' in node) yield node;
    if ('childNodes' in node) for (let i = node.childNodes.length - 1; i >= 0; i -= 1) stack.push(node.childNodes[i]!);
  }
}

/** Open Graph and Twitter card fields first, then the plain title, description and icon. */
export function summarizePage(html: string, pageUrl: string): PageSummary {
  const meta = new Map<string, string>();
  let title: string | null = null;
  let icon: string | null = null;
  for (const el of elements(parse(html))) {
    if (el.tagName === 'meta') {
      const key = (attr(el, 'property') ?? attr(el, 'name'))?.toLowerCase();
      const content = attr(el, 'content');
      if (key && content !== null && !meta.has(key)) meta.set(key, content);
    } else if (el.tagName === 'title' && title === null) {
      title = textOf(el);
    } else if (el.tagName === 'link' && icon === null) {
      const rel = (attr(el, 'rel') ?? '').toLowerCase().split(/\s+/);
      if (rel.includes('icon')) icon = attr(el, 'href');
    }
  }
  const pick = (...keys: string[]) => keys.map((k) => meta.get(k)).find((v) => v?.trim()) ?? null;
  return {
    title: clean(pick('og:title', 'twitter:title') ?? title),
    description: clean(pick('og:description', 'twitter:description', 'description')),
    image: absolute(pick('og:image:secure_url', 'og:image', 'og:image:url', 'twitter:image'), pageUrl),
    favicon: absolute(icon ?? '/favicon.ico', pageUrl),
    siteName: clean(pick('og:site_name', 'application-name')),
  };
}
