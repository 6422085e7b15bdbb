import { chromium, type Browser } from '@playwright/test';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromiumArgs, chromiumPath } from './chromium.js';

const RATE = 48_000;
const SYLLABLE_S = 0.4;
const VOICED_S = 0.32;
const PITCHES = [180, 240, 150, 210, 270, 200];

/**
 * Writes a 4 s mono 16-bit WAV of speech-like syllables (harmonic tones at changing pitches, 320 ms
 * voiced out of every 400 ms) for Chromium's fake microphone. Its built-in beep sounds for about a
 * tenth of the time, too little for the media server to call anyone a speaker; this one speaks for
 * most of each interval and changes pitch, so the browser's noise suppression lets it through.
 */
export function writeSpeechLikeWav(folder: string): string {
  const samples = RATE * 4;
  const data = Buffer.alloc(44 + samples * 2);
  for (let i = 0; i < samples; i += 1) {
    const t = i / RATE;
    const syllable = Math.floor(t / SYLLABLE_S);
    const within = t - syllable * SYLLABLE_S;
    const pitch = PITCHES[syllable % PITCHES.length]! * (1 + 0.08 * Math.sin(2 * Math.PI * 3 * t));
    const envelope = within < VOICED_S ? Math.sin((Math.PI * within) / VOICED_S) : 0;
    let value = 0;
    for (let h = 1; h <= 8; h += 1) value += Math.sin(2 * Math.PI * pitch * h * t) / h;
    data.writeInt16LE(Math.round(Math.max(-1, Math.min(1, 0.35 * envelope * value)) * 32767), 44 + i * 2);
  }
  data.write('RIFF', 0);
  data.writeUInt32LE(36 + samples * 2, 4);
  data.write('WAVEfmt ', 8);
  data.writeUInt32LE(16, 16);
  data.writeUInt16LE(1, 20); // PCM
  data.writeUInt16LE(1, 22); // mono
  data.writeUInt32LE(RATE, 24);
  data.writeUInt32LE(RATE * 2, 28);
  data.writeUInt16LE(2, 32);
  data.writeUInt16LE(16, 34);
  data.write('data', 36);
  data.writeUInt32LE(samples * 2, 40);
  const file = path.join(folder, 'speech-like.wav');
  fs.writeFileSync(file, data);
  return file;
}

/**
 * Debian's Chromium with fake media devices whose microphone speaks (the WAV above, in a folder of
 * its own). `close` ends the browser and removes the folder.
 */
export async function launchSpeakingChromium(): Promise<{ browser: Browser; close(): Promise<void> }> {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrim-e2e-audio-'));
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    args: [
      ...chromiumArgs,
      '--use-fake-ui-for-media-stream',
      '--use-fake-device-for-media-stream',
      `--use-file-for-fake-audio-capture=${writeSpeechLikeWav(folder)}`,
      '--autoplay-policy=no-user-gesture-required',
    ],
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      fs.rmSync(folder, { recursive: true, force: true });
    },
  };
}
