/// <reference types="vite/client" />

/** The program's version, from the repository's VERSION file (vite/version.ts). */
declare const __QUORVEL_VERSION__: string;
