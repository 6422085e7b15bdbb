// Time per message text for the formatter (tokens only) and for the markup React builds from it,
// over the fuzz set: ordinary hostile texts and 100 kB messages. Prints figures; asserts nothing.
import { performance } from 'node:perf_hooks';
import { renderToStaticMarkup } from 'react-dom/server';
import { it } from 'vitest';
import { formatMessage } from '../../ui/messaging/rendering/format';
import { FormattedText } from '../../ui/messaging/rendering/FormattedText';
import { hostileTexts } from '../../ui/messaging/rendering/fuzzInputs';

const COUNT = Number(process.env.FORMAT_BENCH_COUNT ?? 2000);

/** The median of three runs per text, so that one garbage collection does not count as the text's cost. */
function timeEach(texts: string[], run: (text: string) => unknown): number[] {
  return texts.map((text) => {
    const runs = [0, 1, 2].map(() => {
      const start = performance.now();
      run(text);
      return performance.now() - start;
    });
    return runs.sort((a, b) => a - b)[1]!;
  });
}

function report(name: string, times: number[], texts: string[]): void {
  const order = times.map((t, i) => [t, i] as const).sort((a, b) => a[0] - b[0]);
  const at = (q: number) => order[Math.min(order.length - 1, Math.floor(q * order.length))]![0].toFixed(3);
  const [worst, index] = order[order.length - 1]!;
  const sample = JSON.stringify(texts[index]!.slice(0, 24));
  console.log(
    `${name.padEnd(26)} n=${times.length} p50=${at(0.5)} ms p99=${at(0.99)} ms max=${worst.toFixed(3)} ms ` +
      `(${texts[index]!.length} chars, starts ${sample})`,
  );
}

it('formatting figures', () => {
  const all = hostileTexts(0x6b617672, COUNT);
  const short = all.filter((t) => t.length <= 4000);
  const long = all.filter((t) => t.length > 4000);
  for (const text of all.slice(0, 50)) renderToStaticMarkup(<FormattedText text={text} />); // warm-up
  report('tokens, messages <= 4000', timeEach(short, formatMessage), short);
  report('tokens, 100 kB', timeEach(long, formatMessage), long);
  report(
    'markup, messages <= 4000',
    timeEach(short, (t) => renderToStaticMarkup(<FormattedText text={t} />)),
    short,
  );
  report(
    'markup, 100 kB',
    timeEach(long, (t) => renderToStaticMarkup(<FormattedText text={t} />)),
    long,
  );
}, 600_000);
