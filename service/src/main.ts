import { ConfigError, loadConfig } from './config.js';
import { seedDemoWorld } from './seed/demoWorld.js';
import { startService } from './server.js';

/** How long open requests may hold a stop request up. */
const SHUTDOWN_DEADLINE_MS = 10_000;

async function main(): Promise<void> {
  const config = loadConfig();
  const service = await startService(config);
  if (config.seedDemo) {
    const demo = await seedDemoWorld(service.app.db, config.dataDir, config.demoPassword);
    if (demo.credentials) {
      // Local demo accounts only: shown so that whoever ran `make run` can sign in.
      console.log(
        `Demo accounts ${demo.seeded ? 'created' : 'present'}: sign in as ${demo.credentials.email} ` +
          `with the password in ${config.dataDir}/demo-credentials.txt`,
      );
    }
  }
  console.log(`Kavrim service listening on ${service.url}`);
  let stopping = false;
  const stop = (): void => {
    if (stopping) return;
    stopping = true;
    // A request that never settles (a peer that stopped answering) must not keep the process alive.
    setTimeout(() => {
      console.error(`kavrim-service: still closing after ${SHUTDOWN_DEADLINE_MS / 1000} s; stopping now`);
      process.exit(1);
    }, SHUTDOWN_DEADLINE_MS).unref();
    service.close().then(
      () => process.exit(0),
      () => process.exit(1),
    );
  };
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
}

main().catch((err: unknown) => {
  if (err instanceof ConfigError) {
    console.error(`kavrim-service: ${err.message}`);
  } else {
    console.error('kavrim-service: failed to start', err);
  }
  process.exit(1);
});
