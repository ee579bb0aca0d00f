// Headless Chromium for the page's test and its figures: QUIZ_CHROMIUM,
// else Debian's /usr/bin/chromium, driven by the puppeteer-core that npm
// installed in NPM_FOLDER, with a profile of its own that close() removes.
// The flags keep it off the network it would otherwise reach for at every
// start (updates, sync, first-run pages), which a closed machine refuses;
// --no-sandbox lets it run as root, as CI does.
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export async function launchChromium(npmFolder) {
    const puppeteer = createRequire(join(npmFolder, 'node_modules', '.package-lock.json'))('puppeteer-core');
    const userDataDir = mkdtempSync(join(tmpdir(), 'quiz-chromium-'));
    const browser = await puppeteer.launch({
        executablePath: process.env.QUIZ_CHROMIUM || '/usr/bin/chromium',
        headless: true,
        userDataDir,
        args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
            '--disable-sync', '--no-first-run'],
    });
    return {
        browser,
        puppeteer,
        async close() {
            await browser.close();
            rmSync(userDataDir, { recursive: true, force: true });
        },
    };
}
