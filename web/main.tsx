import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './assets/styles.css';
import { App } from './App';

const container = document.getElementById('root');
if (!container) throw new Error('the page has no #root element');

createRoot(container).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
