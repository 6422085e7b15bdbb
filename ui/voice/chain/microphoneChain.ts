import type { MicrophoneProcessor } from '../../core/media';
import { MicProcessingChain } from './MicProcessingChain';
import type { NoiseSuppressor } from './suppressor';

/** What went wrong while starting the chain, for a notice to the user. */
export type ChainTrouble = 'suppressionOff' | 'chainOff';

/**
 * The microphone's processor: the chain with the suppressor when one is given. A suppressor that
 * fails to load leaves the chain running without it; a chain that cannot start at all rejects, and
 * the raw microphone stays in use. Either way `onTrouble` is told.
 */
export function microphoneProcessor(options: {
  suppressor: () => Promise<NoiseSuppressor> | null;
  inputGain: () => number;
  onTrouble(trouble: ChainTrouble): void;
  makeChain?: (
    suppressor: NoiseSuppressor | null,
  ) => Pick<MicProcessingChain, 'getProcessedStream' | 'setInputGain' | 'destroy'>;
}): MicrophoneProcessor & { setInputGain(percent: number): void } {
  const make = options.makeChain ?? ((s) => new MicProcessingChain(s));
  let chain: ReturnType<typeof make> | null = null;
  const drop = () => {
    chain?.destroy();
    chain = null;
  };
  const run = async (raw: MediaStreamTrack, suppressor: NoiseSuppressor | null) => {
    chain = make(suppressor);
    const stream = await chain.getProcessedStream(new MediaStream([raw]));
    const processed = stream.getAudioTracks()[0];
    if (!processed) throw new Error('the chain gave no audio track');
    chain.setInputGain(options.inputGain());
    return processed;
  };
  return {
    name: 'kavrim-microphone-chain',
    async start(raw) {
      let suppressor: NoiseSuppressor | null = null;
      let wanted = false;
      try {
        const loading = options.suppressor();
        wanted = loading !== null;
        suppressor = await loading;
        return await run(raw, suppressor);
      } catch (error) {
        drop();
        if (!wanted) {
          options.onTrouble('chainOff');
          throw error;
        }
      }
      try {
        const processed = await run(raw, null);
        options.onTrouble('suppressionOff');
        return processed;
      } catch (error) {
        drop();
        options.onTrouble('chainOff');
        throw error;
      }
    },
    stop() {
      drop();
      return Promise.resolve();
    },
    setInputGain(percent) {
      chain?.setInputGain(percent);
    },
  };
}
