export { isInShell, invoke, type NativeBridge } from './bridge';
export { shellStore, openShellStoreId, type ShellStore } from './store';
export * from './commands';
export { resolveServiceUrl, rewriteMediaUrl, mediaStreamBase, mediaStreamUrl } from './media';
