// The noise gate on the audio rendering thread, registered as "kavrim-noise-gate". It reports the
// gate's state to the page whenever it changes.
import { NoiseGate } from './noiseGate';

declare const sampleRate: number;
declare class AudioWorkletProcessor {
  readonly port: MessagePort;
}
declare function registerProcessor(name: string, processor: new () => AudioWorkletProcessor): void;

class GateProcessor extends AudioWorkletProcessor {
  private readonly gate = new NoiseGate(sampleRate);
  private reported = false;

  process(inputs: Float32Array[][], outputs: Float32Array[][]): boolean {
    const input = inputs[0]?.[0];
    const output = outputs[0]?.[0];
    if (!output) return true;
    if (input) this.gate.process(input, output);
    else output.fill(0);
    if (this.gate.isOpen !== this.reported) {
      this.reported = this.gate.isOpen;
      this.port.postMessage({ open: this.reported });
    }
    return true;
  }
}

registerProcessor('kavrim-noise-gate', GateProcessor);
