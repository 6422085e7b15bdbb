import type { ExpressionBuilder, ExpressionWrapper, SqlBool } from 'kysely';

/**
 * Keyset paging, newest first, on a (time, id) pair: a page holds the rows strictly before the
 * cursor (the last row of the previous page). The row-value comparison `(t, id) < (?, ?)` is read
 * from an index on `(…, t, id)` by both SQLite and PostgreSQL, and with the byte-order collation
 * both put ISO times and ids in the same order, so the pages are the same on either.
 */
export interface Cursor {
  at: string;
  id: string;
}

export function beforeCursor<DB, TB extends keyof DB>(
  eb: ExpressionBuilder<DB, TB>,
  timeColumn: string,
  idColumn: string,
  cursor: Cursor,
): ExpressionWrapper<DB, TB, SqlBool> {
  const tuple = eb.refTuple(timeColumn as never, idColumn as never);
  return eb(tuple, '<', eb.tuple(cursor.at, cursor.id) as never);
}

/** The opaque text a client hands back for the next page. */
export function encodeCursor(cursor: Cursor): string {
  return Buffer.from(JSON.stringify([cursor.at, cursor.id])).toString('base64url');
}

/** The cursor inside such a text, or null for anything a client made up. */
export function decodeCursor(text: string): Cursor | null {
  try {
    const value: unknown = JSON.parse(Buffer.from(text, 'base64url').toString('utf8'));
    if (Array.isArray(value) && value.length === 2 && value.every((v) => typeof v === 'string' && v.length <= 200)) {
      return { at: value[0] as string, id: value[1] as string };
    }
  } catch {
    // not ours
  }
  return null;
}
