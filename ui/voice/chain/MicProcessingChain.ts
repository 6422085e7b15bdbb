import gateWorkletUrl from './gateWorklet.ts?worker&url';
import { levelDb } from './noiseGate';
import type { NoiseSuppressor } from './suppressor';

export const CHAIN_SAMPLE_RATE = 48_000;
const METER_WINDOW = 2048;
const INPUT_GAIN_TIME_CONSTANT_S = 0.01;

/**
 * The microphone's own processing on a 48 kHz audio graph: input gain → noise gate (an
 * AudioWorklet) → compressor → limiter → noise suppressor (when given) → level meter → output
 * stream. The gate decides on the audio thread; the page only hears whether it is open.
 */
export class MicProcessingChain {
  private context: AudioContext | null = null;
  private inputGain: GainNode | null = null;
  private meter: AnalyserNode | null = null;
  private readonly meterBuffer = new Float32Array(METER_WINDOW);
  private nodes: AudioNode[] = [];
  private voiceActive = false;

  constructor(private readonly suppressor: NoiseSuppressor | null = null) {}

  /** Builds the graph on `input` and returns the processed stream; a previous run is cleaned up first. */
  async getProcessedStream(input: MediaStream): Promise<MediaStream> {
    this.destroy();
    const context = new AudioContext({ sampleRate: CHAIN_SAMPLE_RATE });
    this.context = context;
    try {
      await context.audioWorklet.addModule(gateWorkletUrl);
      const source = context.createMediaStreamSource(input);
      const gain = context.createGain();
      gain.gain.value = 1;
      const gate = new AudioWorkletNode(context, 'kavrim-noise-gate', {
        numberOfInputs: 1,
        numberOfOutputs: 1,
        outputChannelCount: [1],
      });
      gate.port.onmessage = (event: MessageEvent<{ open: boolean }>) => (this.voiceActive = event.data.open);
      const compressor = new DynamicsCompressorNode(context, {
        threshold: -20,
        knee: 6,
        ratio: 4,
        attack: 0.005,
        release: 0.1,
      });
      const limiter = new DynamicsCompressorNode(context, {
        threshold: -1,
        knee: 0,
        ratio: 20,
        attack: 0.001,
        release: 0.05,
      });
      const meter = context.createAnalyser();
      meter.fftSize = METER_WINDOW;
      const destination = context.createMediaStreamDestination();
      const suppression = this.suppressor ? await this.suppressor.node(context) : null;
      const path: AudioNode[] = [source, gain, gate, compressor, limiter, ...(suppression ? [suppression] : []), meter];
      for (let i = 1; i < path.length; i += 1) path[i - 1]!.connect(path[i]!);
      meter.connect(destination);
      this.nodes = [...path, destination];
      this.inputGain = gain;
      this.meter = meter;
      if (context.state === 'suspended') await context.resume().catch(() => undefined);
      return destination.stream;
    } catch (error) {
      this.destroy();
      throw error;
    }
  }

  /** Approaches percent / 100 smoothly; ignored when not running. */
  setInputGain(percent: number): void {
    if (!this.context || !this.inputGain) return;
    this.inputGain.gain.setTargetAtTime(percent / 100, this.context.currentTime, INPUT_GAIN_TIME_CONSTANT_S);
  }

  /** dBFS of the output; minus infinity when not running or silent. */
  getCurrentLevel(): number {
    if (!this.meter) return -Infinity;
    this.meter.getFloatTimeDomainData(this.meterBuffer);
    return levelDb(this.meterBuffer);
  }

  isVoiceActive(): boolean {
    return this.voiceActive;
  }

  destroy(): void {
    for (const node of this.nodes) node.disconnect();
    this.nodes = [];
    this.suppressor?.destroy();
    this.context?.close().catch(() => undefined);
    this.context = null;
    this.inputGain = null;
    this.meter = null;
    this.voiceActive = false;
  }
}
