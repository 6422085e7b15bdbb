import { loadRnnoise, RnnoiseWorkletNode } from '@sapphi-red/web-noise-suppressor';
import rnnoiseWorkletUrl from '@sapphi-red/web-noise-suppressor/rnnoiseWorklet.js?url';
import rnnoiseWasmUrl from '@sapphi-red/web-noise-suppressor/rnnoise.wasm?url';
import rnnoiseSimdWasmUrl from '@sapphi-red/web-noise-suppressor/rnnoise_simd.wasm?url';

/** A neural noise suppressor as one node of the microphone chain (48 kHz mono). */
export interface NoiseSuppressor {
  readonly name: string;
  /** Loads its files (served with the front end) and returns the node to put in the chain. */
  node(context: AudioContext): Promise<AudioNode>;
  destroy(): void;
}

/** RNNoise (WebAssembly, SIMD where the browser has it), bundled with the front end by its npm package. */
export function rnnoiseSuppressor(): NoiseSuppressor {
  let node: RnnoiseWorkletNode | null = null;
  return {
    name: 'rnnoise',
    async node(context) {
      const [wasmBinary] = await Promise.all([
        loadRnnoise({ url: rnnoiseWasmUrl, simdUrl: rnnoiseSimdWasmUrl }),
        context.audioWorklet.addModule(rnnoiseWorkletUrl),
      ]);
      // A runtime the page may not compile (security policy, no SIMD) would only fail on the audio
      // thread and leave the node silent: find out here, where the chain can go on without it.
      await WebAssembly.compile(wasmBinary);
      node = new RnnoiseWorkletNode(context, { maxChannels: 1, wasmBinary });
      return node;
    },
    destroy() {
      node?.destroy();
      node?.disconnect();
      node = null;
    },
  };
}

/** Where DeepFilterNet3's files are looked for, relative to the page's origin. */
export const DEEPFILTER_BASE = '/deepfilter';
export const DEEPFILTER_FILES = {
  runtime: 'v2/pkg/df_bg.wasm',
  model: 'v2/models/DeepFilterNet3_onnx.tar.gz',
  /** An AudioWorklet module registering "deepfilternet3" that takes the two files as processor options. */
  worklet: 'worklet.js',
} as const;
/** The model's attenuation limit in dB. */
export const DEEPFILTER_SUPPRESSION_DB = 80;

/**
 * DeepFilterNet3 from files placed under /deepfilter: the runtime and the model are fetched in
 * parallel and handed to the "deepfilternet3" worklet with the 80 dB attenuation limit.
 */
export function deepFilterSuppressor(base = DEEPFILTER_BASE, load: typeof fetch = fetch): NoiseSuppressor {
  let node: AudioWorkletNode | null = null;
  const file = async (name: string) => {
    const res = await load(`${base}/${name}`);
    if (!res.ok) throw new Error(`${base}/${name}: ${res.status}`);
    return res.arrayBuffer();
  };
  return {
    name: 'deepfilternet3',
    async node(context) {
      const [runtime, model] = await Promise.all([
        file(DEEPFILTER_FILES.runtime),
        file(DEEPFILTER_FILES.model),
        context.audioWorklet.addModule(`${base}/${DEEPFILTER_FILES.worklet}`),
      ]);
      node = new AudioWorkletNode(context, 'deepfilternet3', {
        numberOfInputs: 1,
        numberOfOutputs: 1,
        outputChannelCount: [1],
        processorOptions: { runtime, model, suppressionLevel: DEEPFILTER_SUPPRESSION_DB },
      });
      return node;
    },
    destroy() {
      node?.disconnect();
      node = null;
    },
  };
}

/**
 * DeepFilterNet3 when all of its files are present under /deepfilter (checked with HEAD requests),
 * otherwise the bundled RNNoise.
 */
export async function pickSuppressor(base = DEEPFILTER_BASE, load: typeof fetch = fetch): Promise<NoiseSuppressor> {
  const present = await Promise.all(
    Object.values(DEEPFILTER_FILES).map((name) =>
      load(`${base}/${name}`, { method: 'HEAD' }).then(
        (res) => res.ok && !(res.headers.get('content-type') ?? '').includes('text/html'),
        () => false,
      ),
    ),
  );
  return present.every(Boolean) ? deepFilterSuppressor(base, load) : rnnoiseSuppressor();
}
